#include "app/GameSession.h"

#include "app/StateDump.h"
#include "engine/core/Log.h"
#include "engine/graphics/Display.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/services/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#ifndef __EMSCRIPTEN__
#include "sqlite/SqlitePreferenceStore.h"
#endif

using namespace platform;

namespace soulroad {
namespace {

// How long the start waits for a saved game another program holds, trying again this often.
constexpr double kWaitForSaveSeconds = 10;
constexpr double kRetrySaveSeconds = 0.25;

// A retry of the start's open waits no longer than a small part of a frame.
constexpr int kRetryWaitMs = 3;

std::unique_ptr<PreferenceStore> OpenPrefs(const SessionOptions& options, bool* held,
                                           [[maybe_unused]] int waitMs = 500) {
  *held = false;
  if (options.openPrefs) return options.openPrefs();
  if (options.prefsInMemory) return std::make_unique<MemoryPreferenceStore>();
#ifdef __EMSCRIPTEN__
  // The web build has no SQLite; its front end always hands in the browser's store.
  return std::make_unique<MemoryPreferenceStore>();
#else
  return SqlitePreferenceStore::Open(
      options.prefsPath.empty() ? DefaultPreferencePath() : options.prefsPath, held, waitMs);
#endif
}

}  // namespace

GameSession::GameSession(const SessionOptions& options) : _engine(std::make_unique<Engine>()) {
  Engine& e = *_engine;
  Random::InitState(options.seed);
  Services& services = Services::Of(e);
  bool held = false;
  services.SetPrefs(OpenPrefs(options, &held));
  if (options.analyticsFile) services.EnableAnalyticsFile();
  if (options.makeSound) services.SetSound(options.makeSound(e.GetTime()));
  Display& display = Display::Of(e);
  display.currentRefreshRate = options.refreshRate;
  Canvas::SetScreenSize(
      e, Vec2(static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)));
  Zundral::content::RegisterGame(e, options.scene);
  if (held) {
    // Another program holds the saved game: played on defaults, the session would overwrite it
    // once free. The game waits for it instead, frames running with nothing to show yet.
    Log::Write("Saved game is in use by another program; the game waits for it");
    _waitingForSave = true;
    _options = options;
    return;
  }
  if (!options.sceneLater) LoadScene();
}

void GameSession::LoadScene() {
  SceneManager& scenes = SceneManager::Of(*_engine);
  if (_waitingForSave || scenes.ActiveSceneBuildIndex() >= 0) return;
  scenes.LoadFirstScene(Zundral::content::kGameSceneIndex);
}

GameSession::~GameSession() = default;

void GameSession::Step(float seconds) {
  if (_waitingForSave) WaitForSave(seconds);
  _engine->Step(seconds);
}

void GameSession::WaitForSave(float seconds) {
  _waitedSeconds += seconds;
  _sinceRetry += seconds;
  if (_sinceRetry < kRetrySaveSeconds && _waitedSeconds < kWaitForSaveSeconds) return;
  _sinceRetry = 0;
  bool held = false;
  std::unique_ptr<PreferenceStore> store = OpenPrefs(_options, &held, kRetryWaitMs);
  if (held && _waitedSeconds < kWaitForSaveSeconds) return;
  _waitingForSave = false;
  if (held)
    Log::Write(
        "Saved game stayed in use by another program; the game runs with default "
        "settings and nothing will be saved");
  else
    Services::Of(*_engine).SetPrefs(std::move(store));
  SceneManager::Of(*_engine).LoadFirstScene(Zundral::content::kGameSceneIndex);
}

std::string GameSession::DumpJson() { return DumpState(*_engine); }

}  // namespace soulroad
