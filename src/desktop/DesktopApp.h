#pragma once
// The desktop front end: an SDL2 window with an OpenGL ES 3 context running the game. Each
// frame it queues the window's input, steps the engine by the measured frame time, draws,
// and presents, pacing itself to the game's frame rate and v-sync settings.
#include <functional>
#include <memory>
#include <string>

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
  /// Before each frame of a script: queues its input; false once its last line has played.
  virtual bool BeforeFrame() { return true; }
  /// Seconds per frame while a script plays.
  virtual float ScriptFrameTime() const { return 1.0f / 60.0f; }
  /// What went wrong while the script ran (an unknown button); empty when nothing did.
  virtual std::string ScriptError() const { return {}; }
};

struct DesktopOptions {
  /// Window size in window coordinates (portrait by default).
  int windowWidth = 540, windowHeight = 960;
  bool fullscreen = false;
  /// Keeps the window off screen (tests, captures).
  bool hidden = false;
  /// With a script: saves the window's image after its last line as this PNG.
  std::string screenshotPath;
  /// Prints per-frame CPU times (game logic and drawing) and the frame rate on exit.
  bool stats = false;
  /// Sleeps to the game's frame rate; off plays a script as fast as the machine can.
  bool paceFrames = true;
  /// Makes the game for a screen of this many pixels. It is called on a thread of its own while
  /// the window opens, with the size asked for; the window's real size and refresh rate reach
  /// the game before its first frame.
  std::function<std::unique_ptr<DesktopGame>(int widthPx, int heightPx)> makeGame;
};

/// Opens the window and runs the game until it quits or its script ends; the exit status
/// (0, 1 when the window or a screenshot failed, 2 when the script met an error).
int RunDesktop(const DesktopOptions& options);

}  // namespace soulroad
