// The game manager's level flow on the real scene: level choice, end screens, reload.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "content/RoadPlan.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/services/Services.h"
#include "flow/GameManager.h"
#include "flow/LevelData.h"
#include "flow/SceneLoader.h"
#include "helpers/Utils.h"
#include "presentation/LevelEndScreenBase.h"
#include "presentation/LevelProgressBar.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "support/TempDir.h"

using namespace soulroad;
using namespace Zundral;

namespace {

// Each test builds its own GameSession through Start and moves it on with Run.
// GameManager::Instance is static, so a test keeps one session alive at a time: the loops below
// let the old one go at the end of each pass.
class GameManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Log::SetQuiet(true); }
  void TearDown() override { platform::Log::SetQuiet(false); }

  // A session on a fresh store, optionally holding a level index before the scene loads (the
  // level is laid out as the scene wakes).
  std::unique_ptr<GameSession> Start(int testLevel, int storedIndex = -1) {
    SessionOptions o;
    // The counter gives every call a new file (prefs1.db, prefs2.db, ...), so no case reads an
    // index that an earlier session saved.
    o.prefsPath = dir.File("prefs" + std::to_string(++saves) + ".db");
    o.scene.testLevel = testLevel;
    if (storedIndex >= 0)
      platform::SqlitePreferenceStore::Open(o.prefsPath)->SetInt("LevelIndex", storedIndex);
    return std::make_unique<GameSession>(o);
  }
  static void Run(GameSession& s, float seconds) {
    // The added half rounds to the nearest whole frame: 0.1 s is 6 steps and 0.4 s is 24, even
    // when the float product lands just under the whole number.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) s.Step(1.0f / 60);
  }
  TempDir dir;
  int saves = 0;
  static int LaidOutLevel(GameSession& s) {
    LevelManager* level = s.GetEngine().FindObjectOfType<LevelManager>();
    // The level is known only by its object's name: -1 when no level manager exists, 0 for the
    // creative level, otherwise the number after the six characters of "Level_", so "Level_5"
    // gives 5. A name without a number there makes stoi throw.
    if (!level) return -1;
    const std::string& name = level->Object().name;
    return name == "Level_Creative" ? 0 : std::stoi(name.substr(6));
  }
};

TEST_F(GameManagerTest, ChoosesTheLevelTemplate) {
  // With -1 the stored index decides, and the level is one above it (index 4 lays out level 5).
  // Test level 3 wins over the store, giving index 2 whether 0 or 4 was saved, and -111 gives the
  // creative level with index 0.
  struct Case {
    int testLevel, storedIndex, expectedLevel, expectedIndex;
  } cases[] = {
      {-1, 0, 1, 0}, {-1, 4, 5, 4}, {3, 0, 3, 2}, {3, 4, 3, 2}, {-111, 2, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "test level " << c.testLevel << " stored " << c.storedIndex);
    auto s = Start(c.testLevel, c.storedIndex);
    Run(*s, 0.1f);
    EXPECT_EQ(LaidOutLevel(*s), c.expectedLevel);
    EXPECT_EQ(GameManager::Instance->_levelIndex, c.expectedIndex);
  }
}

TEST_F(GameManagerTest, PastTheLastLevelASeededDrawPicksTheSameLevelEveryRun) {
  const int index = content::kLevelTemplates + 2;
  // The seed depends on the index alone, so two sessions on separate stores must both land on this
  // draw, while the manager keeps the undrawn index.
  int expected = Utils::GetRandomNumberWithSeed(index + 1121997, 1, content::kLevelTemplates + 1);
  for (int run = 0; run < 2; ++run) {
    auto s = Start(-1, index);
    Run(*s, 0.1f);
    EXPECT_EQ(LaidOutLevel(*s), expected);
    EXPECT_EQ(GameManager::Instance->_levelIndex, index);
  }
}

TEST_F(GameManagerTest, MinusNinetyNineLaysOutNoLevel) {
  auto s = Start(-99);
  Run(*s, 0.1f);
  EXPECT_EQ(LaidOutLevel(*s), -1);
  EXPECT_FALSE(GameManager::Instance->levelManager);
}

TEST_F(GameManagerTest, OnlyTheFirstEndScreenShows) {
  auto s = Start(-1);
  Run(*s, 0.1f);
  GameManager& gm = *GameManager::Instance;
  // No frame runs between the calls, so the first one must claim the ending at once for the other
  // two to be ignored.
  gm.LevelComplete();
  gm.LevelFailed();
  gm.LevelComplete();
  EXPECT_TRUE(gm._levelEnded);
  EXPECT_TRUE(gm._winScreen->Object().ActiveSelf());
  EXPECT_FALSE(gm._loseScreen->Object().ActiveSelf());
}

TEST_F(GameManagerTest, ReloadRunsBehindTheTransitionAndKeepsTheFirstLoader) {
  auto s = Start(-1);
  Run(*s, 1);
  // Instance will point to the new manager after the reload; this handle to the old one turns
  // false when that manager is destroyed, which tells when the scene was really replaced.
  platform::Ref<GameManager> first = GameManager::Instance;
  platform::Ref<SceneLoader> loader = SceneLoader::Instance;
  first->ReloadGame(true);
  // The next index is stored before any frame runs, because the manager of the reloaded scene
  // picks its level from it.
  EXPECT_EQ(platform::Services::Of(s->GetEngine()).Prefs().GetInt("LevelIndex"), 1);
  Run(*s, 0.4f);
  EXPECT_TRUE(first);  // still covering the screen
  Run(*s, 2.0f);
  EXPECT_FALSE(first);
  ASSERT_TRUE(GameManager::Instance);
  EXPECT_EQ(SceneLoader::Instance, loader);
  // Comparing Instance alone would miss a second loader left behind in the reloaded scene, so the
  // objects are counted too.
  int loaders = 0;
  for (auto& o : s->GetEngine().Objects())
    if (o->GetComponent<SceneLoader>()) ++loaders;
  EXPECT_EQ(loaders, 1);
  EXPECT_EQ(GameManager::Instance->_levelIndex, 1);  // the stored index advanced
  EXPECT_EQ(LaidOutLevel(*s), 2);
}

}  // namespace
