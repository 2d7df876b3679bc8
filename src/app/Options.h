#pragma once
// Command-line options shared by play and sim.
#include <optional>
#include <string>
#include <vector>

#include "app/GameSession.h"

namespace soulroad {

struct RunOptions {
  SessionOptions session;
  bool seedGiven = false;
  float fps = 60;
  std::string scriptPath;  // "" = none ("-" = standard input)
  std::string screenshotPath;
  int windowWidth = 540;
  int windowHeight = 960;
  bool fullscreen = false;
  bool stats = false;
  /// play: the quality level the game starts at (0..5; -1 the engine's default). The adaptive
  /// quality may move it after its first decision interval.
  int qualityLevel = -1;
  /// play: no sleeping to the game's frame rate, for measuring how fast frames can be drawn.
  bool unpaced = false;
};

/// Parses the options after the command word; false with a message on a bad option.
/// `positional` receives words that are not options (a script path for sim).
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions& out,
                     std::vector<std::string>& positional, std::string& error);

}  // namespace soulroad
