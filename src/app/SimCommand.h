#pragma once
// `soulroad sim`: the real game scene, headless, driven by a script of inputs; `dump` lines
// print the game state as JSON.
#include <iosfwd>

#include "app/Options.h"

namespace soulroad {

/// Runs a script (already read) and writes dumps to `out`; returns the exit status
/// (2 for a malformed script, before any frame runs).
int RunSimulation(const RunOptions& options, std::istream& script, std::ostream& out,
                  std::ostream& err);

}  // namespace soulroad
