#pragma once
// Entry of the soulroad executable: play (the default), sim and prefs.

namespace soulroad {

/// Parses the command line and runs the chosen command; returns the exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace soulroad
