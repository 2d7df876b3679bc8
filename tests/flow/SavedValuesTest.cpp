// Saved values the game cannot play as they are: the real scene plays the nearest value in
// range, says so in one log line, and keeps working (a visible model, an income that stays
// small while standing, prices that are never negative).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <variant>

#include "app/GameSession.h"
#include "app/SimCommand.h"
#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/TextLabel.h"
#include "flow/GameManager.h"
#include "followers/PlayerFollower.h"
#include "player/PlayerController.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "support/MiniJson.h"
#include "support/TempDir.h"

using namespace soulroad;
using namespace Zundral;

namespace {

struct Stored {
  const char* key;
  std::variant<int, std::string> value;
};

class SavedValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Log::SetQuiet(true);
    platform::Log::CaptureStart();
  }
  void TearDown() override {
    platform::Log::CaptureStop();
    platform::Log::SetQuiet(false);
  }

  // A fresh store file holding `stored`, for one run of the game.
  std::string Fill(const std::vector<Stored>& stored) {
    std::string path = _dir.File("prefs" + std::to_string(++_stores) + ".db");
    auto prefs = platform::SqlitePreferenceStore::Open(path);
    for (const Stored& s : stored) {
      if (const int* i = std::get_if<int>(&s.value))
        prefs->SetInt(s.key, *i);
      else
        prefs->SetString(s.key, std::get<std::string>(s.value));
    }
    return path;
  }
  // Captured log lines that contain `text`.
  static int LinesWith(const std::string& text) {
    int n = 0;
    for (const std::string& line : platform::Log::Captured())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
  static std::string Logged() {
    std::string all;
    for (const std::string& line : platform::Log::Captured()) all += line + "\n";
    return all;
  }

  TempDir _dir;
  int _stores = 0;
};

void Play(GameSession& s, float seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) s.Step(1.0f / 60);
}

int VisibleStageModel(const PlayerController& p) {
  for (size_t i = 0; i < p._playerStageModels.size(); ++i)
    if (p._playerStageModels[i]->ActiveSelf()) return static_cast<int>(i);
  return -1;
}

TEST_F(SavedValuesTest, OutOfRangeValuesArePlayedAsTheNearestAndReportedOnce) {
  constexpr int64_t kLargestBalance = std::numeric_limits<int64_t>::max();
  struct Case {
    Stored stored;
    const char* logged;               // part of the one log line about it
    std::vector<int> followers = {};  // stages restored
    int stageModel = 0;               // the player's visible model
    int buttonLevel = 0;              // level of the button whose level was stored (0: none)
    int64_t balance = 250;            // after loading
    int levelIndex = 0;
  } cases[] = {
      {.stored = {"PlayerFollowers", "12,"},
       .logged = "stage \"12\" past the last stage 10; restored as stage 10",
       .followers = {10}},
      {.stored = {"PlayerFollowers", "3,2147483647,"},
       .logged = "\"2147483647\" past",
       .followers = {3, 10}},
      {.stored = {"PlayerFollowers", "99999999999,"},
       .logged = "\"99999999999\" past",
       .followers = {10}},
      {.stored = {"PlayerFollowers", "0,x,2,"},
       .logged = "unreadable entry \"x\"",
       .followers = {2}},
      {.stored = {"PlayerLevel", INT_MIN}, .logged = "Saved player level -2147483648"},
      {.stored = {"PlayerLevel", INT_MAX},
       .logged = "Saved player level 2147483647",
       .stageModel = 9},
      {.stored = {"UPGRADE_MINIONS", -5},
       .logged = "level -5 of \"UPGRADE_MINIONS\"",
       .buttonLevel = 1},
      {.stored = {"UPGRADE_POWER", INT_MIN}, .logged = "level -2147483648", .buttonLevel = 1},
      {.stored = {"UPGRADE_POWER", INT_MAX}, .logged = "level 2147483647", .buttonLevel = 100000},
      {.stored = {"MERGE", INT_MAX}, .logged = "level 2147483647", .buttonLevel = 100000},
      {.stored = {"LevelIndex", INT_MAX},
       .logged = "Saved level index 2147483647",
       .levelIndex = GameManager::kLastLevelIndex},
      {.stored = {"LevelIndex", -7}, .logged = "Saved level index -7"},
      {.stored = {"CoinsOwned", "99999999999999999999"},
       .logged = "is out of range",
       .balance = kLargestBalance},
      {.stored = {"CoinsOwned", "-99999999999999999999"},
       .logged = "is out of range",
       .balance = 0},
      {.stored = {"CoinsOwned", "-5"}, .logged = "\"-5\" is below 0", .balance = 0},
      {.stored = {"CoinsOwned", -5}, .logged = "the number -5, not text, and below 0", .balance = 0},
      {.stored = {"CoinsOwned", 5000}, .logged = "is the number 5000, not text", .balance = 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored.key << ": " << c.logged);
    platform::Log::CaptureStart();
    SessionOptions o;
    o.prefsPath = Fill({c.stored});
    GameSession session(o);
    Play(session, 0.2f);
    PlayerController& player = *PlayerController::Instance;
    GameManager& gm = *GameManager::Instance;
    CurrencyManager& coins = *gm.coinManager;

    EXPECT_EQ(VisibleStageModel(player), c.stageModel);
    std::vector<int> stages;
    int income = 0;
    for (auto& f : player.playerFollowers) {
      stages.push_back(f->followerStage);
      income += f->followerStage;
      int model = f->followerStage - 1;  // the follower's child of its stage
      EXPECT_TRUE(model >= 0 && model < f->Object().ChildCount() &&
                  f->Object().Child(model)->ActiveSelf())
          << f->followerStage;
    }
    EXPECT_EQ(stages, c.followers);
    EXPECT_EQ(coins.currencyOwned, c.balance);
    EXPECT_EQ(gm._levelIndex, c.levelIndex);
    EXPECT_TRUE(gm.levelManager) << "a level is laid out";

    // Ten seconds of standing: each follower earns its stage at most four times.
    int64_t before = coins.currencyOwned;
    Play(session, 10);
    EXPECT_GE(coins.currencyOwned, before);
    EXPECT_LE(coins.currencyOwned - before, 4 * income);
    IncrementalUpgrade* stored = nullptr;
    for (IncrementalUpgrade* b :
         {gm._addMinionBtn.Get(), gm._playerUpgradeBtn.Get(), gm._MergeBtn.Get()}) {
      SCOPED_TRACE(b->KEY_UPGRADE_LEVEL);
      EXPECT_GE(b->cost, 0);
      EXPECT_TRUE(std::isfinite(b->cost));
      EXPECT_EQ(b->cost, std::floor(b->cost));
      if (b->KEY_UPGRADE_LEVEL == c.stored.key) stored = b;
    }
    if (c.buttonLevel) {
      // A purchase (as the creative keys make one) costs, and stores the next level.
      ASSERT_TRUE(stored);
      EXPECT_EQ(stored->upgradeLevelText->Text(), "LVL " + std::to_string(c.buttonLevel));
      before = coins.currencyOwned;
      stored->UpgradeClicked();
      EXPECT_LE(coins.currencyOwned, before);
      EXPECT_EQ(stored->upgradeLevelText->Text(), "LVL " + std::to_string(c.buttonLevel + 1));
      Play(session, 1.5f);
    }
    if (c.stored.key == std::string("LevelIndex")) {
      // A win stores the next index, but none past the last.
      gm.ReloadGame(true);
      EXPECT_EQ(platform::Services::Of(session.GetEngine()).Prefs().GetInt("LevelIndex"),
                std::min(c.levelIndex + 1, GameManager::kLastLevelIndex));
    }
    // Reported once, though the buttons reload their levels after every payout.
    EXPECT_EQ(LinesWith(c.logged), 1) << Logged();
  }
}

// The power button at the last stage model upgrades nothing and charges nothing, pressed by
// the creative key W or by a tap.
TEST_F(SavedValuesTest, PowerUpgradeStopsAtTheLastStageModel) {
  struct Case {
    bool creative;
    int storedLevel;
    const char* presses;
    std::string balance;
    int completedLevels;  // level-completed analytics events
  } cases[] = {
      {true, 9, "key W\nwait 1.5\nkey W\n", "4800", 1},  // the second press is refused
      {true, 10, "key W\n", "5000", 0},
      {false, 10, "click PowerButton\n", "5000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.storedLevel << " " << c.presses);
    RunOptions options;
    options.session.prefsPath =
        Fill({{"PlayerLevel", c.storedLevel}, {"CoinsOwned", std::string("5000")}});
    options.session.scene.creative = c.creative;
    std::istringstream script("wait 0.5\n" + std::string(c.presses) + "wait 1.5\ndump\n");
    std::ostringstream out, err;
    ASSERT_EQ(RunSimulation(options, script, out, err), 0) << err.str();
    testjson::Value d = testjson::Parse(out.str());
    EXPECT_EQ(d["player"]["stageModel"].n, 9);
    EXPECT_EQ(d["player"]["levelText"].s, "Level 10");
    EXPECT_EQ(d["prefs"]["PlayerLevel"].n, 10);
    EXPECT_EQ(d["prefs"]["CoinsOwned"].s, c.balance);
    int completed = 0;
    for (const testjson::Value& e : d["analytics"].a)
      completed += e["event"].s == "level_completed";
    EXPECT_EQ(completed, c.completedLevels);
    // And the button says so: nothing more to buy.
    for (const testjson::Value& b : d["buttons"].a)
      if (b["name"].s == "PowerButton") {
        EXPECT_EQ(b["price"].s, "MAX Level");
        EXPECT_FALSE(b["interactable"].b);
      }
  }
}

}  // namespace
