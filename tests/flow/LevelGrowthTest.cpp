// The levels as the simulator's dump shows them in the real game scene: each level template up
// to the last lays out at least as much as the one before, with gates worth more; past the last
// the game replays a template chosen by the level's index; and the last levels play to their end.
#include <string>
#include <vector>

#include "app/StateDump.h"
#include "content/RoadPlan.h"
#include "helpers/Utils.h"
#include "presentation/LevelEndScreenBase.h"
#include "support/MiniJson.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

/// What a level puts on the road, counted in the dump's world.
struct LaidOutRoad {
  int number = 0, laidOut = 0;  // the level's number and the template it plays
  int heavenEnemies = 0, hellEnemies = 0, gatePairs = 0, simulationGates = 0, bystanders = 0;
  double gateValue = 0;  // what a positive gate pays

  std::vector<int> Counts() const {
    return {heavenEnemies, hellEnemies, gatePairs, simulationGates, bystanders};
  }
};

class LevelGrowthTest : public PlayedScene {
 protected:
  /// Lays out the level of this number on a new save and reads its road from the dump.
  LaidOutRoad LayOut(int number) {
    NewSave();
    StoreInt("LevelIndex", number - 1);
    Start();
    const testjson::Value dump = testjson::Parse(soulroad::DumpState(E()));
    session.reset();
    LaidOutRoad road;
    road.number = static_cast<int>(dump["level"]["number"].n);
    road.laidOut = static_cast<int>(dump["level"]["template"].n);
    for (const testjson::Value& o : dump["world"].a) {
      const std::string& kind = o["kind"].s;
      const bool hell = o["side"].s == "hell";
      if (kind == "enemy") ++(hell ? road.hellEnemies : road.heavenEnemies);
      if (kind == "gatePair") {
        ++road.gatePairs;
        for (const testjson::Value& gate : o["gates"].a)
          if (gate["positive"].b) road.gateValue = gate["value"].n;
      }
      road.simulationGates += kind == "simulationGate";
      road.bystanders += kind == "bystander";
    }
    return road;
  }
};

TEST_F(LevelGrowthTest, DifficultyRisesToTheLastTemplateWhichLaterLevelsReplay) {
  constexpr int kLast = content::kLevelTemplates;
  ASSERT_GE(kLast, 20) << "the levels grow for 20 levels at least";
  std::vector<LaidOutRoad> templates;
  for (int number = 1; number <= kLast + 5; ++number) {
    SCOPED_TRACE("level " + std::to_string(number));
    const LaidOutRoad road = LayOut(number);
    EXPECT_EQ(road.number, number) << "the progress bar counts on";
    EXPECT_GT(road.hellEnemies, 0);
    EXPECT_GT(road.bystanders, 0);
    if (number <= kLast) {
      EXPECT_EQ(road.laidOut, number);
      if (!templates.empty()) {
        const LaidOutRoad& before = templates.back();
        const std::vector<int> now = road.Counts(), then = before.Counts();
        for (size_t i = 0; i < now.size(); ++i) EXPECT_GE(now[i], then[i]) << "count " << i;
        EXPECT_GT(road.gateValue, before.gateValue) << "gates are worth more";
      }
      templates.push_back(road);
    } else {
      // Past the last: a template drawn by the index, the same on every run.
      const int drawn = Utils::GetRandomNumberWithSeed(number - 1 + 1121997, 1, kLast + 1);
      ASSERT_EQ(road.laidOut, drawn);
      const LaidOutRoad& replayed = templates[static_cast<size_t>(drawn - 1)];
      EXPECT_EQ(road.Counts(), replayed.Counts());
      EXPECT_EQ(road.gateValue, replayed.gateValue);
    }
  }
  // It grows all the way: the last template has more of everything than the first.
  const std::vector<int> first = templates.front().Counts(), last = templates.back().Counts();
  for (size_t i = 0; i < first.size(); ++i) EXPECT_GT(last[i], first[i]) << "count " << i;
}

// The busiest levels play to their end on two seeds: a lap ends at the start line and the win
// screen shows.
TEST_F(LevelGrowthTest, TheLastLevelsArePlayedToTheirEnd) {
  for (int number : {content::kLevelTemplates - 8, content::kLevelTemplates})
    for (int seed : {1, 7}) {
      SCOPED_TRACE("level " + std::to_string(number) + " seed " + std::to_string(seed));
      NewSave();
      options.seed = seed;
      StoreInt("LevelIndex", number - 1);
      Start();
      Hold();
      for (int i = 0; i < 300 * 60 && !Manager()._levelEnded; ++i) {
        Frames(1);
        if (!Player().isScreenHeld && Player()._canMove) Hold();
      }
      ASSERT_TRUE(Manager()._levelEnded) << "the lap ended";
      Run(0.5f);
      EXPECT_TRUE(Manager()._winScreen->Object().ActiveSelf());
      EXPECT_FALSE(Manager()._loseScreen->Object().ActiveSelf());
      session.reset();
    }
}

}  // namespace
}  // namespace scene
