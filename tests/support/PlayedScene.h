#pragma once
// The real game scene, played through a GameSession at 60 frames a second: a saved game filled
// before the start, a finger that presses and lets go, a developer's jump along the road, and
// finders for what the road holds. Scenario tests of the game build on it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "engine/core/Log.h"
#include "engine/motion/PathFollower.h"
#include "engine/motion/SplinePath.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"
#include "engine/services/Haptics.h"
#include "engine/services/Input.h"
#include "engine/services/Services.h"
#include "flow/GameManager.h"
#include "followers/PlayerFollower.h"
#include "player/PlayerController.h"
#include "road/Enemy.h"
#include "road/Gate_Set.h"
#include "road/Gates.h"
#include "road/InteratableCharacter.h"
#include "road/NPC.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "support/TempDir.h"

namespace scene {

using namespace platform;
using namespace Zundral;

inline constexpr float kFrame = 1 / 60.f;

class PlayedScene : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    options.prefsPath = dir.File("prefs.db");
  }
  void TearDown() override {
    session.reset();
    Log::SetQuiet(false);
  }

  // --- before Start: the saved game ---
  void StoreInt(const char* key, int value) {
    SqlitePreferenceStore::Open(options.prefsPath)->SetInt(key, value);
  }
  void StoreString(const char* key, const std::string& value) {
    SqlitePreferenceStore::Open(options.prefsPath)->SetString(key, value);
  }
  /// A save that can merge at once: three stage-1 followers, player level 2, and the coins.
  void StoreMergeableBand(const std::string& coins = "1000") {
    StoreString("PlayerFollowers", "1,1,1,");
    StoreInt("PlayerLevel", 2);
    StoreString("CoinsOwned", coins);
  }

  /// Loads the scene and runs its first frame.
  void Start() {
    session = std::make_unique<soulroad::GameSession>(options);
    Frames(1);
  }

  // --- playing ---
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      session->Step(kFrame);
      if (onFrame) onFrame();
    }
  }
  void Run(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }
  /// Puts the finger down on the road (the screen's middle, away from every button).
  void Hold() { Input::Of(E()).QueuePointerDown(ScreenMiddle()); }
  void Release() { Input::Of(E()).QueuePointerUp(ScreenMiddle()); }
  /// Presses a key for one frame.
  void PressKey(Key key) {
    Input::Of(E()).QueueKeyDown(key);
    Frames(1);
  }
  /// Taps an interface button by its object name (down this frame, up the next), then waits
  /// out the button's squeeze, after which its actions have run.
  void Tap(const std::string& buttonName);
  /// Taps the screen at this point as Tap does, whatever lies there.
  void TapAt(platform::Vec2 at);
  /// Starts a new saved game of its own (the next Start plays it).
  void NewSave() { options.prefsPath = dir.File("prefs" + std::to_string(++_saves) + ".db"); }
  /// Places the player at `distance` along the road, as the developer console would.
  void GoTo(float distance) { Player()._pathFollower->SetDistance(distance); }
  /// Walks with the finger held until `done` holds or `seconds` pass; true if it held.
  bool WalkUntil(const std::function<bool()>& done, float seconds);
  /// For a walk that must run into enemies: whether to stand this frame, a few units short of
  /// the next enemy ahead, until its patrol brings it into the runner's line (once an enemy).
  bool WaitForEnemy();

  // --- reading ---
  Engine& E() { return session->GetEngine(); }
  PlayerController& Player() { return *PlayerController::Instance; }
  GameManager& Manager() { return *GameManager::Instance; }
  CurrencyManager& Coins() { return *Manager().coinManager; }
  PreferenceStore& Prefs() { return Services::Of(E()).Prefs(); }
  float Distance() { return Player()._pathFollower->Distance(); }
  double Travelled() { return Player()._pathFollower->Travelled(); }
  SplinePath& Road() { return *Player()._pathFollower->path; }
  float RoadLength() { return Road().Length(); }
  /// Distance along the road of the point nearest to a world position.
  float DistanceOf(Vec3 world);
  const std::vector<RecordingHaptics::Event>& Haptics() {
    return dynamic_cast<RecordingHaptics&>(Services::Of(E()).GetHaptics()).Events();
  }
  /// The objects of a kind in the scene, copies waiting in the object pool left out.
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> out;
    const ObjectPool& pool = ObjectPool::Of(E());
    for (auto& o : E().Objects())
      if (!o->IsDestroyRequested() && !pool.IsIdle(*o))
        if (T* t = o->GetComponent<T>()) out.push_back(t);
    return out;
  }
  /// The road object of a kind nearest ahead of the player (within one lap), or nullptr.
  template <class T>
  T* NextAhead(const std::function<bool(T&)>& accept = {}) {
    T* best = nullptr;
    float bestAhead = 1e9f;
    float here = Distance();
    for (T* t : All<T>()) {
      if (accept && !accept(*t)) continue;
      float ahead = DistanceOf(t->Object().Position()) - here;
      if (ahead < 0) ahead += RoadLength();
      if (ahead < bestAhead) bestAhead = ahead, best = t;
    }
    return best;
  }
  /// An effect counts as shown while its object is active in the hierarchy and it emits.
  bool Shown(const std::string& effectName);
  bool IsSimulationSet(Gate_Set& set) {
    Gates* g = set._positiveGate ? set._positiveGate->GetComponent<Gates>() : nullptr;
    return g && g->simulationGates;
  }

  Vec2 ScreenMiddle() { return Vec2(options.screenWidth * 0.5f, options.screenHeight * 0.5f); }

  TempDir dir;
  soulroad::SessionOptions options;
  std::unique_ptr<soulroad::GameSession> session;
  /// Called after every frame (invariants of a long run).
  std::function<void()> onFrame;

 private:
  // Where the enemies met so far stand, and the frame of the last look (a new game starts
  // again at 0). By place, not by copy: the same for copies built new and copies reused.
  std::vector<platform::Vec3> _enemiesWaitedFor;
  long _enemyLookFrame = -1;
  int _saves = 0;
};

}  // namespace scene
