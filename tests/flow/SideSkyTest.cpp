// The sky and fog follow the side of the road the camera is on, blending across the turns.
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "presentation/SideSky.h"
#include "support/PlayedScene.h"

namespace {

using namespace platform;
using Zundral::SideSky;
using Zundral::SkyLook;

float Gap(const Vec4& a, const Vec4& b) { return glm::length(a - b); }

TEST(SideSkyTest, EachSideHasItsSkyAndTheBorderBlendsThem) {
  struct Case {
    float x;
    float hellShare;  // 0 all heaven, 1 all hell
  } cases[] = {{-20, 0}, {30, 0}, {45, 0}, {75, 0.5f}, {105, 1}, {120, 1}, {200, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    SkyLook look = SideSky::At(c.x);
    Vec4 zenith = glm::mix(SideSky::kHeaven.zenith, SideSky::kHell.zenith, c.hellShare);
    Vec4 horizon = glm::mix(SideSky::kHeaven.horizon, SideSky::kHell.horizon, c.hellShare);
    EXPECT_LT(Gap(look.zenith, zenith), 1e-4f);
    EXPECT_LT(Gap(look.horizon, horizon), 1e-4f);
    EXPECT_GT(look.fogEnd, look.fogStart);
  }
  // Heaven is light at the horizon under a blue sky; hell is dark under a red one.
  EXPECT_GT(SideSky::kHeaven.horizon.r, 0.9f);
  EXPECT_GT(SideSky::kHeaven.zenith.b, SideSky::kHeaven.zenith.r);
  EXPECT_LT(SideSky::kHell.horizon.r, 0.1f);
  EXPECT_GT(SideSky::kHell.zenith.r, 3 * SideSky::kHell.zenith.b);
  // Moving across, the sky changes a little at a time.
  for (float x = 40; x < 110; x += 1)
    EXPECT_LT(Gap(SideSky::At(x).zenith, SideSky::At(x + 1).zenith), 0.04f) << x;
}

class SideSkyScene : public scene::PlayedScene {};

TEST_F(SideSkyScene, TheCameraShowsTheSkyOfWhereItIsAllRoundTheLoop) {
  Start();
  Camera* camera = Camera::Main(E());
  ASSERT_NE(camera, nullptr);
  const float length = Player()._pathFollower->path->Length();
  int heaven = 0, hell = 0, between = 0;
  for (float d = 0; d < length; d += 8) {
    GoTo(d);
    Frames(2);
    const float x = camera->Object().Position().x;
    SCOPED_TRACE(testing::Message() << "distance " << d << ", camera x " << x);
    SkyLook look = SideSky::At(x);
    EXPECT_LT(Gap(camera->skyColor, look.zenith), 1e-3f);
    EXPECT_LT(Gap(camera->backgroundColor, look.horizon), 1e-3f);
    EXPECT_LT(Gap(camera->fogColor, look.fogColor), 1e-3f);
    EXPECT_FLOAT_EQ(camera->fogEnd, look.fogEnd);
    float toHeaven = Gap(camera->skyColor, SideSky::kHeaven.zenith);
    float toHell = Gap(camera->skyColor, SideSky::kHell.zenith);
    heaven += toHeaven < 1e-3f;
    hell += toHell < 1e-3f;
    between += toHeaven > 1e-3f && toHell > 1e-3f;
  }
  // Both straights show their own side; both turns blend.
  EXPECT_GT(heaven, 20);
  EXPECT_GT(hell, 20);
  EXPECT_GE(between, 4);
}

}  // namespace
