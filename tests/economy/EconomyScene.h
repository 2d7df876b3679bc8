#pragma once
// A heads-up display with a coin counter on a 1080x1920 screen (one canvas unit per pixel), a
// game manager that publishes the coin manager, and frame steps of 1/64 s, which add up
// exactly so that waits of 0.1 s end in a known frame.
#include <gtest/gtest.h>

#include <functional>

#include "economy/CurrencyManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Haptics.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/TextLabel.h"
#include "flow/GameManager.h"

namespace ecotest {

using namespace platform;
using namespace Zundral;

inline constexpr float kFrame = 1 / 64.f;

class EconomyScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::InitState(1234);
    Canvas::SetScreenSize(engine, {1080, 1920});
    canvas = Canvas::Create(engine, "Canvas");
    // Inactive: its start-up needs a whole scene; it only has to publish the coin manager.
    SceneObject* gmObject = engine.CreateObject("GameManager");
    gmObject->SetActive(false);
    gameManager = gmObject->AddComponent<GameManager>();
    GameManager::Instance = gameManager;
  }

  /// Builds the coin manager; `configure` sets its scene data before it wakes (and loads).
  CurrencyManager* MakeCoins(const std::function<void(CurrencyManager&)>& configure = {}) {
    engine.Build([&] {
      SceneObject* hud = &canvas->Object();
      counter = engine.CreateObject("Counter", hud)->AddComponent<TextLabel>();
      icon = engine.CreateObject("CoinIcon", hud);
      target = engine.CreateObject("CoinTarget", hud);
      target->SetLocalPosition({900, 1800, 0});
      coinParent = engine.CreateObject("Coins2D", hud);
      coins = engine.CreateObject("CoinManager")->AddComponent<CurrencyManager>();
      coins->_currencyText = counter;
      coins->_currencyIcon = icon;
      coins->_currencyTarget = target;
      coins->_2DObjectParent = coinParent;
      if (configure) configure(*coins);
    });
    gameManager->coinManager = coins;
    return coins;
  }

  void Run(float seconds) {
    int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }

  PreferenceStore& Prefs() { return Services::Of(engine).Prefs(); }
  const std::vector<RecordingHaptics::Event>& HapticEvents() {
    return dynamic_cast<RecordingHaptics&>(Services::Of(engine).GetHaptics()).Events();
  }
  double Now() { return engine.GetTime().time; }

  Engine engine;
  Canvas* canvas = nullptr;
  GameManager* gameManager = nullptr;
  CurrencyManager* coins = nullptr;
  TextLabel* counter = nullptr;
  SceneObject* icon = nullptr;
  SceneObject* target = nullptr;
  SceneObject* coinParent = nullptr;
};

}  // namespace ecotest
