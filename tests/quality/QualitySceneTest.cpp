// The game scene's adaptive quality runs over every level the renderer has a preset for: a
// weak device sinks to Very Low and a strong one climbs to Ultra, one level per decision; a run
// told to hold its quality stays at its level.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/graphics/Display.h"

namespace {

using namespace platform;

TEST(QualitySceneTest, TheGameAdaptsOverEveryQualityLevel) {
  struct Case {
    float frameSeconds;  // as measured by the front end
    float seconds;
    int levelAfter;
    bool hold = false;
  } cases[] = {
      {1.0f / 20, 30, Display::kDefaultQualityLevel - 1},  // one decision at 20 s
      {1.0f / 20, 70, 0},                                  // and down to the lowest, no further
      {1.0f / 60, 90, Display::kQualityLevelCount - 1},    // up to the highest, no further
      {1.0f / 20, 70, Display::kDefaultQualityLevel, true},
      {1.0f / 60, 90, Display::kDefaultQualityLevel, true},
  };
  Log::SetQuiet(true);
  for (const Case& c : cases) {
    soulroad::SessionOptions o;
    o.prefsInMemory = true;
    o.scene.holdQuality = c.hold;
    soulroad::GameSession session(o);
    Display& display = Display::Of(session.GetEngine());
    ASSERT_EQ(display.QualityLevel(), Display::kDefaultQualityLevel);
    for (float t = 0; t < c.seconds; t += c.frameSeconds) session.Step(c.frameSeconds);
    EXPECT_EQ(display.QualityLevel(), c.levelAfter)
        << c.frameSeconds << " s frames for " << c.seconds << " s, held " << c.hold;
  }
  Log::SetQuiet(false);
}

}  // namespace
