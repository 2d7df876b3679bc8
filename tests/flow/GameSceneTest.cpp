// Scenarios of the real game scene run headless through the simulator's own entry point.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/SimCommand.h"
#include "content/PlayerRig.h"
#include "engine/core/Log.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "support/MiniJson.h"
#include "support/TempDir.h"

using namespace soulroad;
using testjson::Value;

namespace {

// Tests set options, seed the store if needed, then play a whole script with Run and read the
// parsed dumps. Every Run in one test uses the same preference file, so a later run starts from
// what an earlier one saved.
class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Log::SetQuiet(true);
    options.session.prefsPath = dir.File("prefs.db");
  }
  void TearDown() override { platform::Log::SetQuiet(false); }

  // Has to come before Run, since the scene reads its saved values while it loads.
  void Store(const char* key, int value) {
    platform::SqlitePreferenceStore::Open(options.session.prefsPath)->SetInt(key, value);
  }
  // Runs a script; every `dump` line becomes one parsed state.
  std::vector<Value> Run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    // The exit status and error text stay in members so that a test can assert on them first; the
    // dumps mean nothing if the script failed.
    status = RunSimulation(options, in, out, err);
    errors = err.str();
    std::vector<Value> dumps;
    std::istringstream lines(out.str());
    // Each output line is parsed as one complete JSON document, so the dumps keep the order of the
    // script's dump commands: d[0] is the first.
    for (std::string line; std::getline(lines, line);) dumps.push_back(testjson::Parse(line));
    return dumps;
  }

  TempDir dir;
  RunOptions options;
  int status = -1;
  std::string errors;
};

TEST_F(GameSceneTest, FreshStoreStartsAtLevelOne) {
  auto d = Run("frames 1\ndump\nwait 1\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  EXPECT_EQ(d.at(0)["panels"]["cover"].n, 1) << "the first frame shows the cover closed";
  const Value& s = d.at(1);
  EXPECT_EQ(s["panels"]["cover"].n, 0);
  EXPECT_EQ(s["prefs"]["PlayerLevel"].n, 1);
  // Stage models count from 0 while player levels count from 1, so level 1 shows model 0.
  EXPECT_EQ(s["player"]["stageModel"].n, 0);
  EXPECT_EQ(s["player"]["levelText"].s, "Level 1");
  ASSERT_EQ(s["analytics"].a.size(), 1u);
  EXPECT_EQ(s["analytics"][0]["event"].s, "level_started");
  EXPECT_EQ(s["analytics"][0]["level"].n, 1);
  EXPECT_EQ(s["player"]["animation"].s, "Idle");
  EXPECT_EQ(s["camera"]["view"].s, "close");
  // The standing view is 5 degrees wider than the default field of view. Both sides are narrowed
  // to float because the parsed numbers are wider than the values the camera works with.
  EXPECT_FLOAT_EQ(static_cast<float>(s["camera"]["fov"].n),
                  static_cast<float>(s["camera"]["defaultFov"].n) + 5);
  EXPECT_TRUE(s["panels"]["upgrade"].b);
  EXPECT_TRUE(s["panels"]["merge"].b);
  EXPECT_FALSE(s["panels"]["settings"].b);
}

TEST_F(GameSceneTest, StoredLevelPicksItsStageModelAndAnchor) {
  Store("PlayerLevel", 3);
  auto d = Run("wait 0.5\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  EXPECT_EQ(d[0]["player"]["stageModel"].n, 2);
  EXPECT_EQ(d[0]["player"]["levelText"].s, "Level 3");
  EXPECT_EQ(d[0]["analytics"][0]["level"].n, 3);
  // Taller stage models carry their label higher, so the label's canvas must follow the anchor of
  // the model in use.
  EXPECT_NEAR(d[0]["player"]["canvasHeight"].n, d[0]["player"]["anchorHeight"].n, 1e-4);
}

TEST_F(GameSceneTest, DamagedSaveDataIsReportedAndPlayedWithDefaults) {
  Store("PlayerLevel", 99);
  platform::SqlitePreferenceStore::Open(options.session.prefsPath)->SetString("CoinsOwned", "12x");
  // Capturing starts before Run because both complaints are logged while the scene loads its save.
  platform::Log::CaptureStart();
  auto d = Run("wait 0.2\ndump\n");
  platform::Log::CaptureStop();
  ASSERT_EQ(status, 0) << errors;
  EXPECT_EQ(d[0]["player"]["stageModel"].n, 9);  // the highest stage there is
  // Level 99 is brought down to the top stage, level 10 with model 9, whereas the unreadable
  // balance "12x" is not read as 12 but replaced by the starting 250.
  EXPECT_EQ(d[0]["player"]["levelText"].s, "Level 10");
  EXPECT_EQ(d[0]["prefs"]["CoinsOwned"].s, "250");
  std::string log;
  for (auto& line : platform::Log::Captured()) log += line + "\n";
  EXPECT_NE(log.find("Saved player level 99"), std::string::npos) << log;
  EXPECT_NE(log.find("Saved coin balance \"12x\""), std::string::npos) << log;
}

TEST_F(GameSceneTest, HoldWalksAndReleaseStands) {
  // Three dumps: one second into the hold, one second after the release, and half a second later.
  // The last exists only to show that the distance no longer grows.
  auto d = Run("wait 0.5\npress\nwait 1\ndump\nrelease\nwait 1\ndump\nwait 0.5\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  const Value& walking = d[0];
  EXPECT_TRUE(walking["player"]["walking"].b);
  EXPECT_TRUE(walking["player"]["following"].b);
  EXPECT_EQ(walking["player"]["animation"].s, "Walk");
  EXPECT_GT(walking["player"]["travelled"].n, 5);
  EXPECT_EQ(walking["camera"]["view"].s, "long");
  EXPECT_FLOAT_EQ(static_cast<float>(walking["camera"]["fov"].n),
                  static_cast<float>(walking["camera"]["defaultFov"].n));
  EXPECT_FALSE(walking["panels"]["upgrade"].b);
  EXPECT_FALSE(walking["panels"]["merge"].b);

  const Value& standing = d[1];
  EXPECT_FALSE(standing["player"]["walking"].b);
  EXPECT_FALSE(standing["player"]["following"].b);
  EXPECT_EQ(standing["player"]["animation"].s, "Idle");
  EXPECT_EQ(standing["camera"]["view"].s, "close");
  EXPECT_FLOAT_EQ(static_cast<float>(standing["camera"]["fov"].n),
                  static_cast<float>(standing["camera"]["defaultFov"].n) + 5);
  EXPECT_TRUE(standing["panels"]["upgrade"].b);
  EXPECT_TRUE(standing["panels"]["merge"].b);
  EXPECT_DOUBLE_EQ(d[2]["player"]["travelled"].n, standing["player"]["travelled"].n);
}

TEST_F(GameSceneTest, PressOnAnUpgradeButtonDoesNotWalk) {
  // The press lands on the button and must stop there. Had it also reached the walk, the second of
  // waiting would show up as distance travelled and as a change of camera view.
  auto d = Run("wait 0.6\nclick PowerButton\nwait 1\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  EXPECT_FALSE(d[0]["player"]["walking"].b);
  EXPECT_FALSE(d[0]["player"]["following"].b);
  EXPECT_EQ(d[0]["player"]["travelled"].n, 0);
  EXPECT_EQ(d[0]["camera"]["view"].s, "close");
  EXPECT_TRUE(d[0]["panels"]["upgrade"].b);
}

TEST_F(GameSceneTest, PressAndReleaseInOneFrameEndsStanding) {
  // No frame passes between the two commands, so both reach the game together. If the release were
  // lost, the runner would still be walking a second later.
  auto d = Run("wait 0.5\npress\nrelease\nwait 1\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  EXPECT_FALSE(d[0]["player"]["walking"].b);
  EXPECT_FALSE(d[0]["player"]["following"].b);
  EXPECT_EQ(d[0]["camera"]["view"].s, "close");
}

TEST_F(GameSceneTest, CreativeModeKeepsTheUpgradePanelWhileWalking) {
  // Compare HoldWalksAndReleaseStands, where walking hides both panels: creative mode spares the
  // upgrade panel only.
  options.session.scene.creative = true;
  auto d = Run("wait 0.5\npress\nwait 1\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  EXPECT_TRUE(d[0]["player"]["walking"].b);
  EXPECT_TRUE(d[0]["panels"]["upgrade"].b);
  EXPECT_FALSE(d[0]["panels"]["merge"].b);
}

TEST_F(GameSceneTest, TallScreensWidenTheFieldOfView) {
  struct Case {
    int height;
    float extra;
  } cases[] = {{2052, 0}, {2160, 10}};  // ratio exactly 1.9 keeps it; 2.0 widens
  // Filled by the case with no extra, which therefore has to stay first in the table; the wider
  // case is measured against it.
  float base = 0;
  for (const auto& c : cases) {
    options.session.screenWidth = 1080;
    options.session.screenHeight = c.height;
    auto d = Run("frames 1\ndump\n");
    ASSERT_EQ(status, 0) << errors;
    float fov = static_cast<float>(d[0]["camera"]["defaultFov"].n);
    if (c.extra == 0)
      base = fov;
    else
      EXPECT_FLOAT_EQ(fov, base + c.extra);
  }
}

TEST_F(GameSceneTest, WalkingThroughTheFirstGatePaysOrChargesItsSoulGain) {
  // The first gate pair of the lay-out, found in the dump: from a little before it, a walk
  // that passes it and stops short of whatever stands next.
  auto world = Run("frames 1\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  // 1e9 stands for "none found" and is larger than any distance on the road, so the first match
  // replaces it.
  double first = 1e9, next = 1e9;
  for (const Value& o : world[0]["world"].a)
    if (o["side"].s == "heaven" && o["kind"].s != "bystander") {
      const double at = o["distance"].n;
      if (o["kind"].s == "gatePair" && at < first) first = at;
    }
  // A second pass is needed because the nearest thing beyond the gate can be told only once the
  // gate itself is settled; the dump is not assumed to be sorted.
  for (const Value& o : world[0]["world"].a)
    if (o["side"].s == "heaven" && o["kind"].s != "bystander" && o["distance"].n > first)
      next = std::min(next, o["distance"].n);
  ASSERT_LT(first, 1e9) << "a gate pair on the heaven side";
  // The walk starts 8 before the gate and ends 6 short of the next thing. With a gate at 40 and
  // the next thing at 80, it starts at 32 and covers 42, and dividing by the walking speed turns
  // that into seconds.
  const double from = first - 8,
               walkFor = (next - 6 - from) / Zundral::content::PlayerTuning::kWalkSpeed;
  ASSERT_GT(walkFor, 1.3) << "room to walk through the pair and see its coins counted";
  auto d = Run("goto " + std::to_string(from) + "\nframes 1\npress\nwait " +
               std::to_string(walkFor) + "\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  const Value& s = d[0];
  // The player's gain table gives 10 at level 1; a positive gate pays it, a negative one takes it.
  ASSERT_EQ(s["haptics"].a.size(), 1u);
  std::string kind = s["haptics"][0]["type"].s;
  EXPECT_EQ(s["prefs"]["CoinsOwned"].s, kind == "success" ? "260" : "240") << kind;
}

// The first dump is taken before the walk, the second after 150 seconds of holding, the third on
// the next level. The finger is lifted before the button is clicked, and the wait between them
// gives the end screen time to bring its button up.
TEST_F(GameSceneTest, ALapEndsTheLevelAndNextPlaysTheNext) {
  // Held all the way: the soul scenes give the walk back to the finger that stayed down.
  auto d =
      Run("wait 0.5\ndump\npress\nwait 150\ndump\nrelease\nwait 3\n"
          "click ContinueButton\nwait 3\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0]["level"]["number"].n, 1);
  EXPECT_FALSE(d[0]["level"]["ended"].b);
  EXPECT_TRUE(d[0]["level"]["endScreen"].type == Value::Type::Null);
  EXPECT_EQ(d[1]["level"]["progress"].n, 1);
  EXPECT_TRUE(d[1]["level"]["ended"].b);
  EXPECT_EQ(d[1]["level"]["endScreen"].s, "win");
  EXPECT_FALSE(d[1]["player"]["walking"].b);
  int completed = 0;
  // Adds one per matching event, so an ending reported twice gives 2 and fails.
  for (const Value& e : d[1]["analytics"].a)
    completed += e["event"].s == "level_completed" && e["level"].n == 1;
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(d[2]["level"]["number"].n, 2);
  EXPECT_LT(d[2]["level"]["progress"].n, 0.01);
  EXPECT_TRUE(d[2]["level"]["endScreen"].type == Value::Type::Null);
  // The stored index counts from 0, so 1 belongs to level number 2.
  EXPECT_EQ(d[2]["prefs"]["LevelIndex"].n, 1);
}

TEST_F(GameSceneTest, MalformedScriptFailsBeforeAnyFrame) {
  // The second line gives press one coordinate, while these scripts otherwise give it none or two.
  // The error must name that line, counted from 1.
  auto d = Run("wait 1\npress 10\ndump\n");
  EXPECT_EQ(status, 2);
  EXPECT_NE(errors.find("line 2"), std::string::npos);
  EXPECT_TRUE(d.empty());
}

TEST_F(GameSceneTest, PauseButtonOpensSettingsWithoutAWalk) {
  auto d = Run("wait 0.6\nclick SettingsButton\nwait 1\ndump\nclick CloseButton\nwait 0.5\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  EXPECT_TRUE(d[0]["panels"]["settings"].b);
  EXPECT_TRUE(d[0]["paused"].b);
  // heldBy lists the reasons the runner may not move. Opening the settings adds "pause", and
  // closing them has to empty the list again before canMove turns true.
  ASSERT_EQ(d[0]["player"]["heldBy"].a.size(), 1u);
  EXPECT_EQ(d[0]["player"]["heldBy"][0].s, "pause");
  EXPECT_FALSE(d[0]["player"]["walking"].b);
  EXPECT_FALSE(d[0]["player"]["following"].b);
  EXPECT_EQ(d[0]["player"]["travelled"].n, 0);
  EXPECT_FALSE(d[1]["panels"]["settings"].b);
  EXPECT_FALSE(d[1]["paused"].b);
  EXPECT_TRUE(d[1]["player"]["heldBy"].a.empty());
  EXPECT_TRUE(d[1]["player"]["canMove"].b);
  EXPECT_EQ(d[1]["player"]["travelled"].n, 0) << "closing the screen does not walk either";
}

TEST_F(GameSceneTest, PausingWhileWalkingStopsTheWalk) {
  // Escape (a phone's back button) while the finger is down: the walk ends at once, as a release
  // would end it, and the finger's late release changes nothing.
  auto d = Run("wait 0.5\npress\nwait 1\nkey Escape\nwait 1\ndump\nrelease\nwait 1\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  // One dump is taken with the finger still down and one after its release; both must show the
  // same standing runner behind the open settings.
  for (const Value& s : d) {
    EXPECT_TRUE(s["panels"]["settings"].b);
    EXPECT_FALSE(s["player"]["walking"].b);
    EXPECT_FALSE(s["player"]["following"].b);
    EXPECT_EQ(s["player"]["animation"].s, "Idle");
    EXPECT_EQ(s["camera"]["view"].s, "close");
    EXPECT_TRUE(s["panels"]["upgrade"].b);
    EXPECT_TRUE(s["panels"]["merge"].b);
  }
  EXPECT_DOUBLE_EQ(d[1]["player"]["travelled"].n, d[0]["player"]["travelled"].n);
}

TEST_F(GameSceneTest, ASoulSceneUnderTheSettingsScreenWaitsForIt) {
  // Seed 1 lays the first simulation gate at 277.44 on level 1. Paused, the scene stands still
  // and a press on the settings screen walks nowhere; closed, the scene plays out and stands.
  auto d =
      Run("wait 0.5\ngoto 277.44\npress\nwait 1\nrelease\nwait 0.2\nclick SettingsButton\nwait 6\n"
          "dump\npress 100 300\nwait 3\ndump\nrelease\nclick CloseButton\nwait 5\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  // Checking against d[0] matters for the second dump, taken after a press of three seconds on the
  // settings screen: neither distance nor coins may have moved.
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(d[i]["paused"].b);
    ASSERT_EQ(d[i]["player"]["heldBy"].a.size(), 2u);
    // Two holds are in force together. Closing the settings lifts only the pause; the soul scene
    // keeps its own until it has played out, so one must not clear the other.
    EXPECT_EQ(d[i]["player"]["heldBy"][1].s, "soulScene");
    EXPECT_FALSE(d[i]["player"]["walking"].b);
    EXPECT_EQ(d[i]["player"]["travelled"].n, d[0]["player"]["travelled"].n);
    EXPECT_EQ(d[i]["coins"]["owned"].n, d[0]["coins"]["owned"].n) << "paid only once it is over";
  }
  // After closing, 5 seconds are enough for the scene to finish, so the 6 seconds spent paused
  // would have ended it had it kept running; the front view shows that it did not.
  EXPECT_EQ(d[0]["camera"]["view"].s, "front");
  EXPECT_FALSE(d[2]["paused"].b);
  EXPECT_TRUE(d[2]["player"]["canMove"].b);
  EXPECT_FALSE(d[2]["player"]["walking"].b);
  EXPECT_EQ(d[2]["player"]["travelled"].n, d[0]["player"]["travelled"].n);
  // Only a change is checked, since the gate may pay or charge.
  EXPECT_NE(d[2]["coins"]["owned"].n, d[0]["coins"]["owned"].n);
  EXPECT_EQ(d[2]["camera"]["view"].s, "close");
}

TEST_F(GameSceneTest, BackButtonOpensSettingsAndStopsPresses) {
  // The two frames let the settings open before the press arrives, and the finger is still down at
  // the dump, so a walk would show there.
  auto d = Run("wait 0.5\nkey Escape\nframes 2\npress\nwait 0.5\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  EXPECT_TRUE(d[0]["panels"]["settings"].b);
  EXPECT_FALSE(d[0]["player"]["canMove"].b);
  EXPECT_FALSE(d[0]["player"]["walking"].b);
}

}  // namespace
