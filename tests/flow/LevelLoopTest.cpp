// The level loop in the real game scene: a lap of the road completes the level, the win screen
// shows and NEXT lays out the next level; the saved game stays consistent through a kill at the
// end screen.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AllocationCounter.h"
#include "app/StateDump.h"
#include "content/RoadPlan.h"
#include "engine/motion/SplinePath.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "flow/LevelData.h"
#include "flow/LevelLap.h"
#include "presentation/LevelEndScreenBase.h"
#include "presentation/LevelProgressBar.h"
#include "road/Gates.h"
#include "support/MiniJson.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

class LevelLoopTest : public PlayedScene {
 protected:
  LevelLap& Lap() { return *Manager().Object().GetComponent<LevelLap>(); }
  Slider& Bar() { return *Manager().levelProgressBar->_progressSlider; }
  /// Walks until the level ends, taking the finger up again after soul scenes let it go; with
  /// `meetEnemies`, standing short of enemies until they walk into the runner's way.
  bool WalkTheLap(const std::function<void()>& everyFrame = {}, bool meetEnemies = false) {
    Hold();
    for (int i = 0; i < 200 * 60 && !Manager()._levelEnded; ++i) {
      Frames(1);
      if (meetEnemies && WaitForEnemy()) {
        if (Player().isScreenHeld) Release();
      } else if (!Player().isScreenHeld && Player()._canMove) {
        Hold();
      }
      if (everyFrame) everyFrame();
    }
    return Manager()._levelEnded;
  }
  int Completions() {
    int n = 0;
    for (auto& e : dynamic_cast<RecordingAnalytics&>(Services::Of(E()).GetAnalytics()).Events())
      n += e.kind == RecordingAnalytics::Kind::LevelCompleted && e.level == 1;
    return n;
  }
  std::string LaidOutLevel() { return E().FindObjectOfType<LevelManager>()->Object().name; }
};

TEST_F(LevelLoopTest, ALapOfTheRoadCompletesTheLevelOnce) {
  Start();
  const float startAt = Distance();
  EXPECT_FLOAT_EQ(Bar().maxValue, RoadLength()) << "the bar spans one lap";
  float highest = 0;
  bool knockedBack = false;
  ASSERT_TRUE(WalkTheLap(
      [&] {
        // The bar follows the furthest distance reached: a knock-back never moves it back.
        knockedBack = knockedBack || E().Routines().IsRunning(Player()._knockBackroutine);
        EXPECT_GE(Bar().Value(), highest - 1e-3f);
        highest = std::max(highest, Bar().Value());
      },
      true));
  EXPECT_TRUE(knockedBack) << "the lap had an enemy in it";
  EXPECT_NEAR(Distance(), startAt, 1.0f) << "back at the start line";
  Run(0.5f);
  EXPECT_FLOAT_EQ(Bar().Value(), Bar().maxValue);
  EXPECT_TRUE(Manager()._winScreen->Object().ActiveSelf());
  EXPECT_FALSE(Manager()._loseScreen->Object().ActiveSelf());
  EXPECT_EQ(Completions(), 1);
  // The player stands and stays: no walk, nothing on the road meets it.
  EXPECT_FALSE(Player().isScreenHeld);
  EXPECT_FALSE(Player()._pathFollower->follow);
  const double at = Travelled();
  Hold();
  Run(2);
  EXPECT_EQ(Travelled(), at);
  EXPECT_EQ(Completions(), 1) << "completed once";
}

TEST_F(LevelLoopTest, NextLaysOutTheNextLevelAndTheNextRunStartsThere) {
  Start();
  EXPECT_EQ(LaidOutLevel(), "Level_1");
  EXPECT_EQ(Manager().levelProgressBar->_currentLevelNumber->Text(), "1");
  const int64_t before = Coins().currencyOwned;
  Manager().LevelComplete();
  Run(3);  // the banner, then the NEXT button pops in
  // The won level pays its bonus, and the win screen counts it with the level's earnings.
  EXPECT_EQ(Coins().currencyOwned, before + Manager().levelBonus);
  EXPECT_EQ(Manager()._winScreen->moneyEarnedText->Text(),
            "+" + std::to_string(Coins().currencyEarnedThisLevel) + " <sprite=0>");
  Tap("ContinueButton");
  Tap("ContinueButton");  // a second tap lands on the cover: no level is skipped
  Run(2.5f);
  EXPECT_EQ(Prefs().GetInt("LevelIndex", -1), 1);
  EXPECT_EQ(LaidOutLevel(), "Level_2");
  EXPECT_EQ(Manager().levelProgressBar->_currentLevelNumber->Text(), "2");
  EXPECT_EQ(Manager().levelProgressBar->_nextLevelNumber->Text(), "3");
  EXPECT_TRUE(Player().isAlive) << "the new level plays";
  // Level 2 lays out more and harder: more enemies on the hell side, gates worth more.
  const content::RoadPlan one = content::PlanForLevel(1), two = content::PlanForLevel(2);
  EXPECT_GT(two.hell.enemies, one.hell.enemies);
  EXPECT_GT(two.soulPower, one.soulPower);
  size_t hellEnemies = 0;
  for (Enemy* enemy : All<Enemy>()) hellEnemies += enemy->Object().Position().x > 75;
  EXPECT_EQ(hellEnemies, size_t(two.hell.enemies));
  EXPECT_FLOAT_EQ(Player().soulCollectionPower, two.soulPower);
  // The next launch on the same save starts at level 2 too.
  session.reset();
  Start();
  EXPECT_EQ(LaidOutLevel(), "Level_2");
  EXPECT_EQ(Manager()._levelIndex, 1);
}

// NEXT changes the level over frames under the loader's display, which the dump shows: the
// road, the same on every level, stays as it stood, and the new level's road sets are laid out
// from the copies the last level used, not built again.
TEST_F(LevelLoopTest, NextKeepsTheRoadAndLaysOutTheNewLevelFromTheLastOnesCopies) {
  Start();
  Run(2);
  Ref<SceneObject> road(E().FindObject("Road"));
  ASSERT_TRUE(road);
  std::vector<Ref<SceneObject>> copies;
  for (Enemy* enemy : All<Enemy>()) copies.emplace_back(&enemy->Object());
  for (Gates* gate : All<Gates>()) copies.emplace_back(&gate->Object());
  ASSERT_FALSE(copies.empty());
  ObjectPool& pool = ObjectPool::Of(E());
  const int gateCopies = pool.CopyCount(Player()._gateObj);
  Manager().LevelComplete();
  Run(3);
  Tap("ContinueButton");
  int loadingFrames = 0;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    loadingFrames += testjson::Parse(soulroad::DumpState(E()))["panels"]["loading"].b;
  }
  EXPECT_GT(loadingFrames, 3) << "the loader covered the change";
  EXPECT_FALSE(testjson::Parse(soulroad::DumpState(E()))["panels"]["loading"].b);
  ASSERT_EQ(LaidOutLevel(), "Level_2");
  EXPECT_TRUE(road) << "the road was not built again";
  int roads = 0;
  for (auto& o : E().Objects()) roads += o->name == "Road" && !o->Parent();
  EXPECT_EQ(roads, 1);
  EXPECT_EQ(Player()._pathFollower->path.Get(), road->GetComponent<SplinePath>());
  for (auto& copy : copies) EXPECT_TRUE(copy) << "a copy of level 1 went with its scene";
  EXPECT_EQ(pool.CopyCount(Player()._gateObj), gateCopies) << "no gate pair built";
  // The new level plays on: a walk moves the runner along the kept road.
  const float at = Distance();
  Hold();
  Run(1);
  EXPECT_GT(Distance(), at + 1);
}

// After the first level change, a later one allocates nothing on the heap until the next scene
// is built: the press, the cover, the load and the old scene's going reuse what the first one
// left (the pool's copies, the road, the lists of the unload).
TEST_F(LevelLoopTest, ALaterLevelChangeAllocatesNothingUntilTheNextSceneIsBuilt) {
  Start();
  for (int change = 0; change < 2; ++change) {
    SCOPED_TRACE(change == 0 ? "the first change" : "a later change");
    Run(2);
    Ref<GameManager> before(&Manager());
    Manager().LevelComplete();
    Run(3);
    Tap("ContinueButton");
    uint64_t allocations = 0;
    int frames = 0;
    for (; before && frames < 300; ++frames) {
      const uint64_t start = HeapAllocations();
      Frames(1);
      allocations += HeapAllocations() - start;
    }
    ASSERT_FALSE(before) << "the old scene went";
    EXPECT_GT(frames, 30) << "covered and loaded first";
    if (change > 0) {
      EXPECT_EQ(allocations, 0u);
    }
    Run(1);
    ASSERT_TRUE(GameManager::Instance) << "the next level plays";
  }
}

// Every load of the scene prewarms the pool again (the last scene's copies went with it): what
// the pool keeps stays what one scene needs, and each scene's player holds the same templates,
// so the pool's lists and records serve them all.
TEST_F(LevelLoopTest, ReloadsKeepThePoolToOneScenesWorth) {
  Start();
  Run(2);  // the bystanders' copies are built over the first frames
  ObjectPool& pool = ObjectPool::Of(E());
  const int templates = pool.TemplateCount(), states = pool.BuiltStateCount();
  const void* enemy = Player()._enemyObj.Key();
  const void* coin = Coins()._currency2DPrefab.Key();
  EXPECT_GT(states, 0);
  for (int reload = 0; reload < 3; ++reload) {
    SCOPED_TRACE(reload);
    Ref<GameManager> before(&Manager());
    Manager().ReloadTest();
    Run(3);
    ASSERT_FALSE(before) << "the scene was loaded again";
    EXPECT_EQ(pool.TemplateCount(), templates);
    EXPECT_EQ(pool.BuiltStateCount(), states);
    EXPECT_EQ(Player()._enemyObj.Key(), enemy);
    EXPECT_EQ(Coins()._currency2DPrefab.Key(), coin);
  }
}

// A kill at the end screen, before or after NEXT, leaves the balance and the band as the game
// held them, and the level either done (after NEXT) or to be replayed (before it).
TEST_F(LevelLoopTest, AKillAtTheEndScreenLeavesAConsistentSave) {
  struct Case {
    bool tapNext;
    int nextIndex;
  } cases[] = {{false, 0}, {true, 1}};
  for (const Case& c : cases) {
    NewSave();
    SCOPED_TRACE(c.tapNext ? "killed after NEXT" : "killed at the win screen");
    StoreString("CoinsOwned", "900");
    StoreString("PlayerFollowers", "1,2,");
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      Start();
      if (!WalkTheLap()) _exit(1);
      Run(3);
      if (c.tapNext) Tap("ContinueButton");
      Frames(2);
      int64_t coins = Coins().currencyOwned;
      if (write(pipeFds[1], &coins, sizeof coins) != sizeof coins) _exit(1);
      // Killed here: the band keeps earning while the game runs, so it waits, still, for the
      // kill, and what it reported is all it has written.
      for (;;) pause();
    }
    close(pipeFds[1]);
    int64_t coins = -1;
    ASSERT_EQ(read(pipeFds[0], &coins, sizeof coins), static_cast<ssize_t>(sizeof coins));
    kill(child, SIGKILL);
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game was still playing";

    Start();
    EXPECT_EQ(Manager()._levelIndex, c.nextIndex);
    EXPECT_EQ(Coins().currencyOwned, coins) << "not a coin lost or made";
    std::vector<int> stages;
    for (auto& f : Player().playerFollowers) stages.push_back(f->followerStage);
    EXPECT_EQ(stages, (std::vector<int>{1, 2}));
    session.reset();
  }
}

}  // namespace
}  // namespace scene
