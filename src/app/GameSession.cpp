#include "app/GameSession.h"

#include "app/StateDump.h"
#include "platform/Display.h"
#include "platform/Engine.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Services.h"
#include "platform/ui/Canvas.h"
#ifndef __EMSCRIPTEN__
#include "platform/SqlitePreferenceStore.h"
#endif

using namespace platform;

namespace soulroad {
namespace {

std::unique_ptr<PreferenceStore> OpenPrefs(const SessionOptions& options) {
  if (options.openPrefs) return options.openPrefs();
  if (options.prefsInMemory) return std::make_unique<MemoryPreferenceStore>();
#ifdef __EMSCRIPTEN__
  // The web build has no SQLite; its front end always hands in the browser's store.
  return std::make_unique<MemoryPreferenceStore>();
#else
  return SqlitePreferenceStore::Open(options.prefsPath.empty() ? DefaultPreferencePath()
                                                               : options.prefsPath);
#endif
}

}  // namespace

GameSession::GameSession(const SessionOptions& options) : _engine(std::make_unique<Engine>()) {
  Engine& e = *_engine;
  Random::InitState(options.seed);
  Services& services = Services::Of(e);
  services.SetPrefs(OpenPrefs(options));
  if (options.analyticsFile) services.EnableAnalyticsFile();
  if (options.makeSound) services.SetSound(options.makeSound(e.GetTime()));
  Display& display = Display::Of(e);
  display.currentRefreshRate = options.refreshRate;
  Canvas::SetScreenSize(
      e, Vec2(static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight)));
  Zundral::content::RegisterGame(e, options.scene);
  SceneManager::Of(e).LoadFirstScene(Zundral::content::kGameSceneIndex);
}

GameSession::~GameSession() = default;

void GameSession::Step(float seconds) { _engine->Step(seconds); }

std::string GameSession::DumpJson() { return DumpState(*_engine); }

}  // namespace soulroad
