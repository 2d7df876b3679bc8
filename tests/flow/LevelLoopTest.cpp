// The level loop in the real game scene: a lap of the road completes the level, the win screen
// shows and NEXT lays out the next level; the saved game stays consistent through a kill at the
// end screen.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "content/RoadPlan.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "flow/LevelData.h"
#include "flow/LevelLap.h"
#include "presentation/LevelEndScreenBase.h"
#include "presentation/LevelProgressBar.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

class LevelLoopTest : public PlayedScene {
 protected:
  LevelLap& Lap() { return *Manager().Object().GetComponent<LevelLap>(); }
  Slider& Bar() { return *Manager().levelProgressBar->_progressSlider; }
  /// Walks until the level ends, taking the finger up again after soul scenes let it go.
  bool WalkTheLap(const std::function<void()>& everyFrame = {}) {
    Hold();
    for (int i = 0; i < 200 * 60 && !Manager()._levelEnded; ++i) {
      Frames(1);
      if (!Player().isScreenHeld && Player()._canMove) Hold();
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
  ASSERT_TRUE(WalkTheLap([&] {
    // The bar follows the furthest distance reached: a knock-back never moves it back.
    knockedBack = knockedBack || E().Routines().IsRunning(Player()._knockBackroutine);
    EXPECT_GE(Bar().Value(), highest - 1e-3f);
    highest = std::max(highest, Bar().Value());
  }));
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
