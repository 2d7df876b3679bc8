#pragma once
// `soulroad play`: the real game in a window, optionally driven by a script, through
// RunDesktop. Hand it to SetPlayCommand.
#include "app/Options.h"

namespace soulroad {

/// Plays the game with these options in a window; the exit status (2 for a bad script).
int PlayInWindow(const RunOptions& options);

}  // namespace soulroad
