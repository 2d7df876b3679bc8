// The Display's quality level changes what the renderer draws: the size of the scene's target,
// the particles and trails, the post-process passes, the far scenery and whether meshes are
// lit per pixel or per vertex.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Trail.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "render/GlTestContext.h"
#include "render/QualityPresets.h"

using namespace platform;
using namespace soulroad::gltest;
using soulroad::render::QualityPresetFor;

namespace {

class QualityRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    scene = BuildTestScene(e);
    // 40 still particles in the sky, a trail beside the cube, a grey pass on the camera and a
    // tower far down the view.
    SceneObject* burst = e.CreateObject("Burst");
    burst->SetPosition({-2, 3, 2});
    auto* effect = burst->AddComponent<ParticleEffect>();
    effect->SetEmission(false);
    effect->startSpeed = 0;
    effect->fadeOut = false;
    effect->Emit(40);
    SceneObject* runner = e.CreateObject("Runner");
    auto* trail = runner->AddComponent<Trail>();
    trail->time = 100;
    for (int i = 0; i <= 10; ++i) {
      runner->SetPosition({2.5f, 0.5f, -1.0f + 0.4f * static_cast<float>(i)});
      e.Step(1.0f / 60);
    }
    gray = Material::Create("Hidden/Grayscale");
    Camera::Main(e)->AddPostProcess(gray.get());
    SceneObject* tower = e.CreateObject("FarTower");
    tower->SetPosition(scene.camera->Position() + scene.camera->Forward() * 300.0f);
    tower->SetLocalScale(Vec3(8));
    tower->AddComponent<MeshRenderer>();
  }
  const soulroad::render::FrameStats& Stats() const { return SharedGl().renderer.LastFrame(); }
  const uint8_t* CubePixel(const std::vector<uint8_t>& image) {
    Vec3 p = Camera::Main(e)->WorldToScreenPoint(scene.cube->Position());
    return PixelAt(image, static_cast<int>(p.x), static_cast<int>(p.y));
  }

  Engine e;
  TestScene scene;
  std::unique_ptr<Material> gray;
};

TEST_F(QualityRenderTest, EachLevelDrawsItsShareOfTheScene) {
  struct Case {
    int level;
    int sceneWidth, sceneHeight;
    int particles;
    bool trails, gray, farTower, pixelLighting;
  } cases[] = {
      {0, 216, 384, 10, false, false, false, false},  // Very Low: 0.4 size, a quarter, no extras
      {1, 270, 480, 20, true, true, false, false},   {2, 297, 528, 30, true, true, false, false},
      {3, 540, 960, 40, true, true, true, true},     {5, 540, 960, 40, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QualityPresetFor(c.level).name);
    Display::Of(e).SetQualityLevel(c.level);
    std::vector<uint8_t> image = RenderFrame(e);
    EXPECT_EQ(Stats().qualityLevel, c.level);
    EXPECT_EQ(Stats().sceneWidth, c.sceneWidth);
    EXPECT_EQ(Stats().sceneHeight, c.sceneHeight);
    EXPECT_EQ(Stats().particles, c.particles);
    EXPECT_EQ(Stats().ribbonVertices > 0, c.trails);
    EXPECT_EQ(Stats().pixelLighting, c.pixelLighting);
    // Scaled up or not, the red cube is where the camera sees it, grey when the pass ran.
    const uint8_t* p = CubePixel(image);
    int spread = std::abs(p[0] - p[1]) + std::abs(p[1] - p[2]);
    if (c.gray)
      EXPECT_LE(spread, 3) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    else
      EXPECT_TRUE(p[0] > 100 && p[0] > 3 * p[1]) << int(p[0]) << " " << int(p[1]);
    // Ground and cube always; the tower 300 units ahead only where nothing is too far.
    EXPECT_EQ(Stats().meshInstances, c.farTower ? 3 : 2);
  }
  // The interface keeps the full size at every level: the coin's centre is still gold.
  Display::Of(e).SetQualityLevel(0);
  std::vector<uint8_t> image = RenderFrame(e);
  Rect coin = scene.coin->Object().GetComponent<RectTransform>()->ScreenRect();
  const uint8_t* c =
      PixelAt(image, static_cast<int>(coin.Center().x), static_cast<int>(coin.Center().y));
  EXPECT_TRUE(c[0] > 200 && c[1] > 140 && c[2] < 110);
}

}  // namespace

TEST_F(QualityRenderTest, EffectsOutOfSightAreNotDrawn) {
  RenderFrame(e);
  const int particles = Stats().particles, ribbon = Stats().ribbonVertices;
  ASSERT_EQ(particles, 40);
  ASSERT_GT(ribbon, 0);
  // Another cloud and another ribbon, both behind the camera.
  Vec3 behind = scene.camera->Position() - scene.camera->Forward() * 10.0f;
  SceneObject* burst = e.CreateObject("BehindBurst");
  burst->SetPosition(behind);
  auto* effect = burst->AddComponent<ParticleEffect>();
  effect->SetEmission(false);
  effect->startSpeed = 0;
  effect->Emit(30);
  SceneObject* runner = e.CreateObject("BehindRunner");
  runner->AddComponent<Trail>()->time = 100;
  for (int i = 0; i <= 10; ++i) {
    runner->SetPosition(behind + Vec3(0.3f * static_cast<float>(i), 0, 0));
    e.Step(1.0f / 60);
  }
  RenderFrame(e);
  EXPECT_EQ(Stats().particles, particles);
  EXPECT_EQ(Stats().ribbonVertices, ribbon);
}

TEST_F(QualityRenderTest, LightingPerVertexMatchesPerPixelOnFlatFaces) {
  // The two programs share one light model: on the ground and the cube's faces, lit by the sun
  // alone, Medium (per vertex) and High (per pixel) differ by the glossy highlight at most.
  Camera::Main(e)->RemovePostProcess(gray.get());
  Display::Of(e).SetQualityLevel(2);
  std::vector<uint8_t> vertexLit = RenderFrame(e);
  ASSERT_FALSE(Stats().pixelLighting);
  Display::Of(e).SetQualityLevel(3);
  std::vector<uint8_t> pixelLit = RenderFrame(e);
  ASSERT_TRUE(Stats().pixelLighting);
  Vec3 cube = Camera::Main(e)->WorldToScreenPoint(scene.cube->Position());
  struct Spot {
    const char* what;
    int x, y;
  } spots[] = {{"cube", static_cast<int>(cube.x), static_cast<int>(cube.y)},
               {"ground", kWidth / 6, kHeight / 8}};
  for (const Spot& s : spots) {
    const uint8_t* a = PixelAt(vertexLit, s.x, s.y);
    const uint8_t* b = PixelAt(pixelLit, s.x, s.y);
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(a[i], b[i], 12) << s.what << " channel " << i << " " << int(a[0]) << ","
                                  << int(a[1]) << "," << int(a[2]) << " vs " << int(b[0]) << ","
                                  << int(b[1]) << "," << int(b[2]);
  }
}
