// The real game scene drawn offscreen at every quality level: the runner stands on its contact
// shadow on both sides of the road, and the frame keeps within its draw calls.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Display.h"
#include "engine/motion/PathFollower.h"
#include "engine/scene/Engine.h"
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
      // Beside the runner's feet the road lies in its shadow, a little further aside not (the
      // figure itself covers the point under its feet from behind). On hell's dark rock the
      // shadow shows fainter, so the darker side of the two is what counts.
      auto at = [&](Vec3 world) {
        Vec3 s = camera.WorldToScreenPoint(world);
        return Luminance(gltest::PixelAt(image, static_cast<int>(s.x), static_cast<int>(s.y)));
      };
      const SceneObject& runner = player.Object();
      float shaded = 1;
      for (float sign : {-1.0f, 1.0f}) {
        const Vec3 aside = runner.Right() * sign;
        shaded = std::min(shaded, at(runner.Position() + aside * 0.45f) /
                                      std::max(1.0f, at(runner.Position() + aside * 1.8f)));
      }
      EXPECT_LT(shaded, 0.9f);
    }
  }
  Log::SetQuiet(false);
}

}  // namespace
