// The settings screen pauses the game, and every scene that takes the player's control hands it
// back the one way, in the real game scene: paused, nothing gives movement back or earns; once
// the screen closes and the scene is over, the player stands in the ordinary standing state, or
// walks on under a finger that is down.
#include <cmath>
#include <string>

#include "app/StateDump.h"
#include "engine/graphics/Camera.h"
#include "presentation/GameSounds.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

enum class Scene { SoulGate, Merge, Refusal, Kiss, KnockBack };
enum class Moment { PausedThrough, ClosedBeforeItEnds, FingerDownAtItsEnd };

const char* SceneName(Scene s) {
  switch (s) {
    case Scene::SoulGate: return "soul scene";
    case Scene::Merge: return "merge";
    case Scene::Refusal: return "refusal";
    case Scene::Kiss: return "kiss";
    case Scene::KnockBack: return "knock-back";
  }
  return "?";
}

const char* MomentName(Moment m) {
  switch (m) {
    case Moment::PausedThrough: return "settings opened during it and kept open";
    case Moment::ClosedBeforeItEnds: return "settings closed before it ends";
    case Moment::FingerDownAtItsEnd: return "finger down at its end";
  }
  return "?";
}

class PauseScenarioTest : public PlayedScene {
 protected:
  /// Runs frames until `done` holds or `seconds` pass; true if it held.
  bool Until(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
    return done();
  }
  /// The phone's back button, which opens the settings screen.
  void PressBack() {
    Input::Of(E()).QueueKeyDown(Key::Escape);
    Frames(1);
    Input::Of(E()).QueueKeyUp(Key::Escape);
    Frames(1);
  }
  bool KnockedBack() { return E().Routines().IsRunning(Player()._knockBackroutine); }
  RecordingSound& Heard() { return dynamic_cast<RecordingSound&>(Services::Of(E()).GetSound()); }
  size_t CoinSounds() {
    size_t n = 0;
    for (auto& e : Heard().Events()) n += Heard().ClipName(e.clip) == GameSounds::kCoin;
    return n;
  }

  /// Brings the scene to the moment it starts, with the finger up (down for the knock-back,
  /// which hits a walking player).
  void Begin(Scene s) {
    switch (s) {
      case Scene::SoulGate: {
        Start();
        Gate_Set* set = NextAhead<Gate_Set>([&](Gate_Set& g) { return IsSimulationSet(g); });
        ASSERT_NE(set, nullptr);
        GoTo(DistanceOf(set->Object().Position()) - 4);
        ASSERT_TRUE(WalkUntil([&] { return Player().HoldsControl(ControlHolder::SoulScene); }, 2));
        Release();
        return;
      }
      case Scene::Merge:
        StoreMergeableBand();
        Start();
        Run(1);
        Tap("MergeButton");
        ASSERT_TRUE(Player().HoldsControl(ControlHolder::Merge));
        return;
      case Scene::Refusal:
      case Scene::Kiss: {
        // Partners ask for level 4 to 6: level 1 is refused, level 6 kissed.
        StoreInt("PlayerLevel", s == Scene::Kiss ? 6 : 1);
        Start();
        InteratableCharacter* partner = NextAhead<InteratableCharacter>();
        ASSERT_NE(partner, nullptr);
        GoTo(DistanceOf(partner->Object().Position()));
        Frames(2);
        // The kiss begins at the acceptance, half a second before it takes control, so that a
        // finger can start a new walk that the kiss then interrupts.
        ASSERT_TRUE(Until(
            [&] {
              return s == Scene::Kiss ? partner->GetPhase() == InteratableCharacter::Phase::Kissing
                                      : Player().HoldsControl(ControlHolder::Partner);
            },
            1));
        _kissTaken = false;
        onFrame = [this] { _kissTaken |= Player().HoldsControl(ControlHolder::Partner); };
        return;
      }
      case Scene::KnockBack: {
        Start();
        Enemy* enemy = NextAhead<Enemy>();
        ASSERT_NE(enemy, nullptr);
        // Meet the enemy as it crosses the middle of the road.
        GoTo(DistanceOf(enemy->_model->Position()) - 20);
        Run(0.1f);
        ASSERT_TRUE(
            WalkUntil([&] { return std::abs(enemy->_model->LocalPosition().x) < 0.3f; }, 7));
        Release();
        Frames(1);
        GoTo(DistanceOf(enemy->_model->Position()) - 0.5f);
        Hold();
        ASSERT_TRUE(Until([&] { return KnockedBack(); }, 0.2f));
        return;
      }
    }
  }
  /// Whether the scene still runs (or is yet to take control, for the kiss).
  bool Running(Scene s) {
    switch (s) {
      case Scene::SoulGate: return Player().HoldsControl(ControlHolder::SoulScene);
      case Scene::Merge: return Player().HoldsControl(ControlHolder::Merge);
      case Scene::Refusal: return Player().HoldsControl(ControlHolder::Partner);
      case Scene::Kiss: return Player().HoldsControl(ControlHolder::Partner) || !_kissTaken;
      case Scene::KnockBack: return KnockedBack();
    }
    return false;
  }
  /// The ordinary standing state, or walking on.
  void ExpectSettled(bool walking) {
    PlayerController& p = Player();
    EXPECT_FALSE(Manager().IsPaused());
    EXPECT_TRUE(p._canMove);
    for (size_t i = 0; i < kControlHolderCount; ++i)
      EXPECT_FALSE(p.HoldsControl(static_cast<ControlHolder>(i))) << kControlHolderNames[i];
    EXPECT_EQ(p.isScreenHeld, walking);
    EXPECT_EQ(p._pathFollower->follow, walking);
    EXPECT_EQ(p._pathFollower->direction, PathFollower::Direction::Forward);
    EXPECT_EQ(Manager().upgradePanel->ActiveSelf(), !walking);
    EXPECT_EQ(Manager().mergePanel->ActiveSelf(), !walking);
    EXPECT_FALSE(Manager()._settingScreen->ActiveSelf());
    EXPECT_EQ(soulroad::CameraViewName(E()), walking ? "long" : "close");
    EXPECT_FLOAT_EQ(Camera::Main(E())->fieldOfView, Manager().defaultFOV + (walking ? 0 : 5));
  }

  /// Whether the kiss has taken the player's control yet.
  bool _kissTaken = false;
};

TEST_F(PauseScenarioTest, EveryScenePausesAndHandsControlBackToStandingOrWalking) {
  struct Row {
    Scene scene;
    /// Seconds into the scene when the settings screen opens, and when a finger goes down.
    float openAt, pressAt;
    /// The scene's own holder of the player's control, if it takes control.
    bool holds;
    ControlHolder holder;
  } rows[] = {
      {Scene::SoulGate, 0.2f, 0.3f, true, ControlHolder::SoulScene},
      {Scene::Merge, 0.2f, 0.3f, true, ControlHolder::Merge},
      {Scene::Refusal, 0.2f, 0.3f, true, ControlHolder::Partner},
      // Opened once the kiss holds the player; pressed before it, starting a walk it stops.
      {Scene::Kiss, 0.7f, 0.2f, true, ControlHolder::Partner},
      // The knock-back leaves the hold control running; its finger stays down from the hit.
      {Scene::KnockBack, 0.2f, 0, false, ControlHolder::SoulScene},
  };
  for (const Row& row : rows)
    for (Moment moment :
         {Moment::PausedThrough, Moment::ClosedBeforeItEnds, Moment::FingerDownAtItsEnd}) {
      SCOPED_TRACE(std::string(SceneName(row.scene)) + ", " + MomentName(moment));
      NewSave();
      onFrame = nullptr;
      Begin(row.scene);
      if (HasFatalFailure()) return;
      Input& input = Input::Of(E());

      if (moment == Moment::FingerDownAtItsEnd) {
        Run(row.pressAt);
        if (!input.GetPointer()) Hold();
        ASSERT_TRUE(Until([&] { return !Running(row.scene); }, 5));
        Run(0.6f);  // the camera's move to the walking view
        ExpectSettled(true);
        session.reset();
        continue;
      }

      Run(row.openAt);
      ASSERT_TRUE(Running(row.scene));
      PressBack();
      ASSERT_TRUE(Manager().IsPaused());
      if (input.GetPointer()) Release();  // unseen: the game is paused
      const double travelled = Travelled();
      const int64_t coins = Coins().currencyOwned;
      if (moment == Moment::PausedThrough) {
        // Longer than any scene lasts, with a finger down on the settings screen for most of it.
        Run(1);
        Hold();
        Run(7);
        EXPECT_TRUE(Manager()._settingScreen->ActiveSelf());
        EXPECT_TRUE(Player().HoldsControl(ControlHolder::Pause));
        EXPECT_EQ(Player().HoldsControl(row.holder), row.holds) << "the scene stands still";
        EXPECT_FALSE(Player()._canMove);
        EXPECT_FALSE(Player().isScreenHeld);
        EXPECT_EQ(Travelled(), travelled);
        EXPECT_EQ(Coins().currencyOwned, coins);
        EXPECT_TRUE(Running(row.scene));
        Release();
        session.reset();
        continue;
      }

      Run(1);
      Tap("CloseButton");
      EXPECT_FALSE(Manager().IsPaused());
      // The scene under the screen is not over: it keeps control until it ends.
      EXPECT_EQ(Player()._canMove, !row.holds);
      EXPECT_EQ(Player().HoldsControl(row.holder), row.holds);
      EXPECT_FALSE(Player().isScreenHeld);
      ASSERT_TRUE(Until([&] { return !Running(row.scene); }, 5));
      Run(0.6f);  // the camera's move to the standing view
      ExpectSettled(false);
      session.reset();
    }
}

TEST_F(PauseScenarioTest, PausedPlayEarnsNothingAndResumesEarningOnClose) {
  StoreString("PlayerFollowers", "1,2,");
  Start();
  Run(3);  // the band has earned once
  Tap("SettingsButton");
  ASSERT_TRUE(Manager().IsPaused());
  const int64_t coins = Coins().currencyOwned;
  const size_t coinSounds = CoinSounds();
  EXPECT_GT(coinSounds, 0u);
  Run(10);
  EXPECT_EQ(Coins().currencyOwned, coins);
  EXPECT_EQ(CoinSounds(), coinSounds);
  EXPECT_EQ(Prefs().GetString("CoinsOwned", ""), std::to_string(coins));
  Tap("CloseButton");
  ASSERT_FALSE(Manager().IsPaused());
  Run(2.5f);  // a whole income period of play
  EXPECT_EQ(Coins().currencyOwned, coins + 1 + 2);
  EXPECT_EQ(CoinSounds(), coinSounds + 1);
}

TEST_F(PauseScenarioTest, AReloadUnderThePauseStartsARunningGame) {
  // The back button during the reload's cover: the cover still closes, and the next scene does
  // not inherit the stopped clock.
  Start();
  Run(1);
  Manager().ReloadTest();
  Frames(2);
  PressBack();
  ASSERT_TRUE(Manager().IsPaused());
  Ref<GameManager> before(&Manager());
  ASSERT_TRUE(Until([&] { return !before; }, 3)) << "the scene reloads";
  Run(1);
  EXPECT_FALSE(Manager().IsPaused());
  EXPECT_EQ(E().GetTime().timeScale, 1);
  const double travelled = Travelled();
  Hold();
  Run(1);
  EXPECT_GT(Travelled(), travelled);
}

}  // namespace
}  // namespace scene
