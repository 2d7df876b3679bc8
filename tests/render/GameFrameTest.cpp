// One frame of the real game scene, drawn offscreen: the road, the player and its level label
// are where the scene puts them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/motion/PathFollower.h"
#include "engine/motion/SplinePath.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "flow/GameManager.h"
#include "flow/TransitionManager.h"
#include "player/PlayerController.h"
#include "render/GlTestContext.h"
#include "support/PlayedScene.h"

using namespace soulroad;
using namespace platform;

namespace {

int Difference(const uint8_t* p, Vec3 rgb) {
  return std::abs(p[0] - static_cast<int>(rgb.x * 255)) +
         std::abs(p[1] - static_cast<int>(rgb.y * 255)) +
         std::abs(p[2] - static_cast<int>(rgb.z * 255));
}

// A fresh game kept in memory, at the test window's size.
SessionOptions WindowSized() {
  SessionOptions o;
  o.prefsInMemory = true;
  o.screenWidth = gltest::kWidth;
  o.screenHeight = gltest::kHeight;
  return o;
}

TEST(GameFrameTest, RoadPlayerAndLevelLabelAreDrawn) {
  ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
  Log::SetQuiet(true);
  GameSession session(WindowSized());
  for (int i = 0; i < 60; ++i) session.Step(1.0f / 60);  // the cover has faded, the camera settled
  Engine& e = session.GetEngine();
  std::vector<uint8_t> image = gltest::RenderFrame(e);
  Log::SetQuiet(false);
  ASSERT_EQ(image.size(), static_cast<size_t>(gltest::kWidth * gltest::kHeight * 4));

  Camera& cam = *Camera::Main(e);
  Zundral::PlayerController& player = *Zundral::PlayerController::Instance;
  auto pixelOf = [&](Vec3 world) {
    Vec3 s = cam.WorldToScreenPoint(world);
    return gltest::PixelAt(image, static_cast<int>(s.x), static_cast<int>(s.y));
  };

  // The player's chest shows its body (grey-white), not the sky blue behind it.
  const uint8_t* chest = pixelOf(player.Object().Position() + Vec3(0, 1.2f, 0));
  EXPECT_LT(Difference(chest, Vec3(0.75f, 0.75f, 0.78f)), 150);
  EXPECT_GT(Difference(chest, cam.backgroundColor), 60);

  // The road beside the player: the warm cream of the heaven road.
  Vec3 ahead = player.Object().Position() + player.Object().Right() * 3.0f;
  const uint8_t* road = pixelOf(ahead);
  EXPECT_GT(road[0], 170);
  EXPECT_GT(road[0], road[2]);  // warmer than the sky
  // ...and the player's body stands out from it (a missing player would show road there).
  int apart =
      std::abs(chest[0] - road[0]) + std::abs(chest[1] - road[1]) + std::abs(chest[2] - road[2]);
  EXPECT_GT(apart, 80);

  // The level label: white glyph pixels on its dark backing, around where it projects.
  TextLabel& label = *player._playerLevelText;
  EXPECT_EQ(label.Text(), "Level 1");
  Vec3 at = cam.WorldToScreenPoint(label.Object().Position());
  int white = 0, dark = 0;
  for (int dy = -12; dy <= 12; ++dy)
    for (int dx = -60; dx <= 60; ++dx) {
      const uint8_t* p =
          gltest::PixelAt(image, static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
      if (p[0] > 220 && p[1] > 220 && p[2] > 220) ++white;
      if (p[0] < 140 && p[1] < 140) ++dark;
    }
  EXPECT_GT(white, 40);
  EXPECT_GT(dark, 200);
}

// The first frame shows the start-up cover closed, so the world under it is not drawn; the cover
// opens over half a second from the next frame on.
TEST(GameFrameTest, TheFirstFrameShowsTheClosedCoverThenItOpens) {
  ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
  Log::SetQuiet(true);
  GameSession session(WindowSized());
  Engine& e = session.GetEngine();
  const render::FrameStats& frame = gltest::SharedGl().renderer.LastFrame();
  Zundral::TransitionManager& cover = *Zundral::GameManager::Instance->_transitionManager;

  session.Step(1.0f / 60);
  std::vector<uint8_t> first = gltest::RenderFrame(e);
  EXPECT_TRUE(frame.covered);
  EXPECT_EQ(frame.meshInstances, 0);
  EXPECT_FLOAT_EQ(cover._transitionImage->color.w, 1);
  const uint8_t* corner = gltest::PixelAt(first, 0, 0);
  for (size_t i = 0; i < first.size(); i += 4)
    ASSERT_TRUE(std::equal(corner, corner + 4, &first[i])) << "pixel " << i / 4;

  session.Step(1.0f / 60);
  gltest::RenderFrame(e);
  EXPECT_FALSE(frame.covered);
  EXPECT_GT(frame.meshInstances, 0);
  EXPECT_LT(cover._transitionImage->color.w, 1);

  for (int i = 0; i < 30; ++i) session.Step(1.0f / 60);
  EXPECT_FALSE(cover._transitionPanel->ActiveSelf());
  Log::SetQuiet(false);
}

// The busiest walk of a fresh band: ten followers of stages 1 to 3 behind a stage-4 player,
// walking into the first gates with bystanders ahead. The renderer draws one call per mesh kind
// in view, and the whole frame, interface included, keeps within twenty.
class BusyFrameTest : public scene::PlayedScene {};

TEST_F(BusyFrameTest, ABandWalkingIntoTheGatesTakesAtMostTwentyDrawCalls) {
  ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
  options.screenWidth = gltest::kWidth;
  options.screenHeight = gltest::kHeight;
  StoreString("PlayerFollowers", "1,2,3,1,2,3,1,2,3,1,");
  StoreInt("PlayerLevel", 4);
  Start();
  GoTo(60);
  Run(0.5f);
  Hold();
  Run(2);
  ASSERT_EQ(Player().playerFollowers.size(), 10u);
  gltest::RenderFrame(session->GetEngine());
  const soulroad::render::FrameStats& stats = gltest::SharedGl().renderer.LastFrame();
  EXPECT_GT(stats.meshInstances, 300);  // the band and the bystanders are in view
  EXPECT_LE(stats.drawCalls, 20);
}

// Standing on either side, the whole frame takes at most 20 draw calls, and the road shows its
// side's rim: a gold kerb in heaven, a glowing lava crack in hell.
TEST(GameFrameTest, EachSideDrawsItsOwnRoadRimWithinTwentyDrawCalls) {
  ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
  Log::SetQuiet(true);
  GameSession session(WindowSized());
  Engine& e = session.GetEngine();
  Zundral::PlayerController& player = *Zundral::PlayerController::Instance;
  platform::PathFollower& follower = *player._pathFollower;
  const render::FrameStats& frame = gltest::SharedGl().renderer.LastFrame();
  struct Case {
    const char* side;
    float distance;  // along the lap, on a stretch free of road objects
    float across;    // from the centre line to the rim's mark
    float height;
    bool lava;
  } cases[] = {{"heaven", 40, 5.3f, 0.25f, false}, {"hell", 520, 4.65f, 0.03f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    follower.SetDistance(c.distance);
    for (int i = 0; i < 90; ++i) session.Step(1.0f / 60);  // the camera settles in
    std::vector<uint8_t> image = gltest::RenderFrame(e);
    EXPECT_LE(frame.drawCalls, 20);
    EXPECT_EQ(player.Object().Position().x > 75, c.lava);
    Camera& cam = *Camera::Main(e);
    int rim = 0;
    for (float s : {-1.0f, 1.0f})
      for (float ahead = 6; ahead <= 12; ahead += 2) {  // ahead of the runner, in view
        Vec3 at = follower.path->PositionAt(c.distance + ahead);
        Vec3 right = glm::normalize(glm::cross(kUp, follower.path->TangentAt(c.distance + ahead)));
        Vec3 p = cam.WorldToScreenPoint(at + right * (s * c.across) + Vec3(0, c.height, 0));
        const uint8_t* px = gltest::PixelAt(image, static_cast<int>(p.x), static_cast<int>(p.y));
        bool gold = px[0] > 170 && px[1] > 120 && px[2] < 120 && px[0] > px[2] + 90;
        bool lava = px[0] > 200 && px[1] > 60 && px[1] < 210 && px[2] < 90;
        rim += (c.lava ? lava : gold) ? 1 : 0;
      }
    EXPECT_GE(rim, 6) << "of 8 points on the road's rims";
  }
  Log::SetQuiet(false);
}

// The road, its ground and its scenery draw from static batches: a frame walks only the moving
// things one by one, the road shows, and the level NEXT lays out has its batches gathered anew.
class StaticRoadTest : public scene::PlayedScene {};

TEST_F(StaticRoadTest, TheRoadDrawsFromBatchesBeforeAndAfterNext) {
  ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
  options.screenWidth = gltest::kWidth;
  options.screenHeight = gltest::kHeight;
  Start();
  Run(1);
  const render::FrameStats& frame = gltest::SharedGl().renderer.LastFrame();
  auto roadShows = [&] {
    std::vector<uint8_t> image = gltest::RenderFrame(E());
    Vec3 beside = Player().Object().Position() + Player().Object().Right() * 3.0f;
    Vec3 s = Camera::Main(E())->WorldToScreenPoint(beside);
    const uint8_t* road = gltest::PixelAt(image, static_cast<int>(s.x), static_cast<int>(s.y));
    return road[0] > 170 && road[0] > road[2];  // the warm cream of the heaven road
  };
  EXPECT_TRUE(roadShows());
  const int parts = frame.staticParts;
  EXPECT_GT(parts, 1000);
  EXPECT_LT(frame.renderersVisited, parts / 2) << "the moving things only";
  EXPECT_LT(frame.staticChunksInView, frame.staticChunks);
  EXPECT_LE(frame.drawCalls, 20);

  Manager().LevelComplete();
  Run(3);
  Tap("ContinueButton");
  Run(2.5f);
  ASSERT_EQ(Prefs().GetInt("LevelIndex", -1), 1) << "the next level is laid out";
  EXPECT_TRUE(roadShows());
  EXPECT_EQ(frame.staticParts, parts) << "the same road, gathered again";
  EXPECT_LE(frame.drawCalls, 20);
}

}  // namespace
