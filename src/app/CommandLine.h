#pragma once
// Entry of the soulroad executable: play (the default), sim and prefs.
#include <functional>

#include "app/Options.h"

namespace soulroad {

/// The windowed front end, when the executable has one.
using PlayCommand = std::function<int(const RunOptions&)>;
void SetPlayCommand(PlayCommand play);

/// Parses the command line and runs the chosen command; returns the exit status.
int RunCommandLine(int argc, char** argv);

}  // namespace soulroad
