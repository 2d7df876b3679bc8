/*
 * Parses the optional script first, so a bad one returns 2 before RunDesktop is called. The other
 * options then go into DesktopOptions, whose makeGame callback builds the session once it is given
 * a screen size. The resulting game forwards steps to the session and frame and error queries to
 * the script runner, if there is one.
 */
#include "desktop/PlayInWindow.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/GameSession.h"
#include "app/Script.h"
#include "audio/OpenAlSound.h"
#include "desktop/DesktopApp.h"
#include "engine/core/Log.h"
#include "engine/graphics/Display.h"

namespace soulroad {
namespace {

// The game session, and the script playing it when there is one.
class SessionGame final : public DesktopGame {
 public:
  SessionGame(const SessionOptions& options, std::optional<std::vector<ScriptCommand>> script,
              float frameTime)
      : _session(options), _frameTime(frameTime) {
    if (script)
      _runner.emplace(_session.GetEngine(), std::move(*script), [this] {
        // Captures this, so the game must stay at one address; the flush lets a piped reader see
        // each dump at once.
        std::cout << _session.DumpJson() << "\n" << std::flush;
      });
  }
  platform::Engine& GetEngine() override { return _session.GetEngine(); }
  void Step(float dt) override { _session.Step(dt); }
  bool HasScript() const override { return _runner.has_value(); }
  bool BeforeFrame() override { return _runner ? _runner->BeforeFrame() : true; }
  float ScriptFrameTime() const override { return _frameTime; }
  std::string ScriptError() const override { return _runner ? _runner->Error() : std::string(); }

 private:
  // Declared before _runner, which is built from this session's engine and is destroyed first.
  GameSession _session;
  std::optional<ScriptRunner> _runner;
  float _frameTime;
};

}  // namespace

int PlayInWindow(const RunOptions& options) {
  std::optional<std::vector<ScriptCommand>> script;
  if (!options.scriptPath.empty()) {
    std::ifstream file;
    std::istream* in = &std::cin;
    if (options.scriptPath != "-") {
      std::string error;
      if (!OpenScript(options.scriptPath, file, error)) {
        std::cerr << "soulroad play: " << error << "\n";
        return 2;
      }
      in = &file;
    }
    // Engaged before parsing, so even a script without commands counts as one in HasScript.
    script.emplace();
    std::string error;
    if (!ParseScript(*in, *script, error)) {
      std::cerr << "soulroad play: " << platform::Log::Printable(options.scriptPath) << ": "
                << error << "\n";
      return 2;
    }
  } else if (!options.screenshotPath.empty()) {
    std::cerr << "soulroad play: --screenshot needs --script (it is taken after the last line)\n";
    return 2;
  }

  DesktopOptions desktop;
  desktop.windowWidth = options.windowWidth;
  desktop.windowHeight = options.windowHeight;
  desktop.fullscreen = options.fullscreen;
  desktop.screenshotPath = options.screenshotPath;
  desktop.stats = options.stats;
  desktop.paceFrames = !options.unpaced;
  // Seconds per scripted frame: fps 50 gives 0.02, zero or less gives 1/60.
  const float frameTime = options.fps > 0 ? 1.0f / options.fps : 1.0f / 60;
  // Captures locals by reference, which holds because they outlive the RunDesktop call below.
  desktop.makeGame = [&](int width, int height) {
    SessionOptions session = options.session;
    session.makeSound = [](const platform::Time& clock) {
      return std::make_unique<audio::OpenAlSound>(clock);
    };
    session.screenWidth = width;
    session.screenHeight = height;
    // Moves the commands out, so only the first call gets them.
    auto game = std::make_unique<SessionGame>(session, std::move(script), frameTime);
    // A negative level leaves the session's own quality setting alone.
    if (options.qualityLevel >= 0)
      platform::Display::Of(game->GetEngine()).SetQualityLevel(options.qualityLevel);
    return game;
  };
  return RunDesktop(desktop);
}

}  // namespace soulroad
