#pragma once
// The desktop front end: an SDL2 window with an OpenGL ES 3 context running the game. Each
// frame it queues the window's input, steps the engine by the measured frame time, draws,
// and presents, pacing itself to the game's frame rate and v-sync settings.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace soulroad {

/// What the window runs: an engine to step and draw, and optionally a script that plays it.
class DesktopGame {
 public:
  virtual ~DesktopGame() = default;
  virtual platform::Engine& GetEngine() = 0;
  /// One frame of `dt` seconds.
  virtual void Step(float dt) = 0;
  /// Whether a script drives this run (frames then take a fixed time, and the run ends with it).
  virtual bool HasScript() const { return false; }
  /// The script played its last line.
  virtual bool ScriptDone() const { return false; }
  /// Around each frame: the script queues its input before, and moves on after.
  virtual void BeforeFrame() {}
  virtual void AfterFrame() {}
  /// Seconds per frame while a script plays.
  virtual float ScriptFrameTime() const { return 1.0f / 60.0f; }
};

struct DesktopOptions {
  /// Window size in window coordinates (portrait by default).
  int windowWidth = 540, windowHeight = 960;
  bool fullscreen = false;
  /// Keeps the window off screen (tests, captures).
  bool hidden = false;
  /// Script to play (see app/Script.h); the run ends after its last line.
  std::string scriptPath;
  /// With a script: saves the window's image after its last line as this PNG.
  std::string screenshotPath;
  /// Prints per-frame CPU times (game logic and drawing) on exit.
  bool stats = false;
  /// Sleeps to the game's frame rate; off plays a script as fast as the machine can.
  bool paceFrames = true;
  /// Makes the game for a screen of this many pixels, given the script path (may be empty).
  std::function<std::unique_ptr<DesktopGame>(int widthPx, int heightPx,
                                             const std::string& scriptPath)>
      makeGame;
};

/// Reads the desktop flags (--window W H, --fullscreen, --script FILE, --screenshot FILE.png,
/// --stats) out of `args`, leaving the others in place; false with a message when one is
/// malformed.
bool ParseDesktopArgs(std::vector<std::string>& args, DesktopOptions& options,
                      std::string* error);

/// Opens the window and runs the game until it quits or its script ends; the exit status.
int RunDesktop(const DesktopOptions& options);

}  // namespace soulroad
