// The real game scene drawn offscreen at every quality level: the runner stands on its contact
// shadow on both sides of the road, and the frame keeps within its draw calls.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "platform/Camera.h"
#include "platform/Display.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PathFollower.h"
#include "player/PlayerController.h"
#include "presentation/SideSky.h"
#include "render/GlTestContext.h"

using namespace soulroad;
using namespace platform;

namespace {

float Luminance(const uint8_t* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

TEST(GameShadingTest, TheRunnerStandsOnItsShadowOnBothSidesWithinTheDrawCallBudget) {
  ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
  Log::SetQuiet(true);
  SessionOptions o;
  o.prefsInMemory = true;
  o.screenWidth = gltest::kWidth;
  o.screenHeight = gltest::kHeight;
  GameSession session(o);
  Engine& e = session.GetEngine();
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) session.Step(1.0f / 60);
  };
  step(60);  // the cover has faded, the camera settled
  Zundral::PlayerController& player = *Zundral::PlayerController::Instance;
  for (bool hell : {false, true}) {
    if (hell) {
      player._pathFollower->SetDistance(600);
      step(30);
    }
    Camera& camera = *Camera::Main(e);
    const Zundral::SkyLook& side = hell ? Zundral::SideSky::kHell : Zundral::SideSky::kHeaven;
    EXPECT_LT(glm::length(camera.skyColor - side.zenith), 1e-3f) << "hell " << hell;
    for (int level : {0, 2, 3, 5}) {
      SCOPED_TRACE(testing::Message() << (hell ? "hell" : "heaven") << ", level " << level);
      Display::Of(e).SetQualityLevel(level);
      std::vector<uint8_t> image = gltest::RenderFrame(e);
      const render::FrameStats& stats = gltest::SharedGl().renderer.LastFrame();
      EXPECT_GE(stats.shadows, 1);
      EXPECT_LE(stats.drawCalls, 20);
      // The road just in front of the runner's feet lies in its shadow; a step to the side not.
      auto at = [&](Vec3 world) {
        Vec3 s = camera.WorldToScreenPoint(world);
        return Luminance(gltest::PixelAt(image, static_cast<int>(s.x), static_cast<int>(s.y)));
      };
      const SceneObject& runner = player.Object();
      Vec3 feet = runner.Position() - runner.Forward() * 0.35f;
      EXPECT_LT(at(feet), 0.85f * at(feet + runner.Right() * 2.0f));
    }
  }
  Log::SetQuiet(false);
}

}  // namespace
