// The road's markers: bystander rows that shift sideways, and the side marker.
#include <gtest/gtest.h>

#include <set>

#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "road/NPC_Set.h"
#include "road/PlacementPt.h"

using namespace platform;
using namespace Zundral;

namespace {

TEST(RoadMarkersTest, BystanderRowShiftsLeftMiddleOrRightAlongItsLocalX) {
  // The parent turns the row, so a world-space shift would show up in z.
  const float shifts[3] = {-4.5f, 0, 4.5f};
  std::set<float> seen;
  // Seeds run until all three shifts have turned up, 40 at most; the size check after the loop
  // fails if one never did.
  for (uint32_t seed = 1; seed <= 40 && seen.size() < 3; ++seed) {
    SCOPED_TRACE(seed);
    Random::InitState(seed);
    float expected = shifts[Random::Range(0, 3)];
    // Seeding again rewinds the generator, so the row's own draw repeats the one just used for the
    // expected shift. Any other draw between here and the row's would break the match.
    Random::InitState(seed);
    Engine engine;
    SceneObject* road = engine.CreateObject("Road");
    road->SetEulerAngles(Vec3(0, 90, 0));
    SceneObject* row = engine.CreateObject("Row", road);
    row->SetLocalPosition(Vec3(2, 0.5f, 30));
    row->AddComponent<NPC_Set>();
    engine.Step(0.02f);
    // Index 2 moves x from 2 to 6.5, while y and z must stay exactly as placed.
    EXPECT_EQ(row->LocalPosition(), Vec3(2 + expected, 0.5f, 30));
    seen.insert(expected);
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST(RoadMarkersTest, PlacementMarksOnlyWhatStandsRightOfSeventyFive) {
  struct Case {
    float parentX, localX;
    bool authored, expected;
  } cases[] = {
      {0, 75, false, false},  {0, 75.5f, false, true}, {70, 5.5f, false, true},
      {80, -5, false, false}, {0, 10, true, true},  // never cleared
  };
  // The sum of both x values decides: 70 + 5.5 is marked although its local x is small, and 80 - 5
  // is not, since exactly 75 falls outside.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parentX << " + " << c.localX);
    Engine engine;
    SceneObject* parent = engine.CreateObject("Road");
    parent->SetPosition(Vec3(c.parentX, 0, 0));
    SceneObject* marker = engine.CreateObject("Marker", parent);
    marker->SetLocalPosition(Vec3(c.localX, 0, 0));
    auto* pt = marker->AddComponent<PlacementPt>();
    // Set before the step, so that the check runs on the authored value.
    pt->onRightSide = c.authored;
    engine.Step(0.02f);
    EXPECT_EQ(pt->onRightSide, c.expected);
  }
}

}  // namespace
