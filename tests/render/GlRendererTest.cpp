#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Trail.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "render/GlTestContext.h"

using namespace platform;
using namespace soulroad::gltest;

namespace {

bool IsRed(const uint8_t* p) { return p[0] > 40 && p[0] > 3 * p[1] && p[0] > 3 * p[2]; }
bool IsWhite(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }
bool IsGold(const uint8_t* p) { return p[0] > 200 && p[1] > 140 && p[2] < 110; }

int CountIn(const std::vector<uint8_t>& image, const Rect& r, bool (*test)(const uint8_t*)) {
  int count = 0;
  for (int y = std::max(0, static_cast<int>(r.min.y));
       y < std::min(kHeight, static_cast<int>(r.Max().y)); ++y)
    for (int x = std::max(0, static_cast<int>(r.min.x));
         x < std::min(kWidth, static_cast<int>(r.Max().x)); ++x)
      count += test(PixelAt(image, x, y)) ? 1 : 0;
  return count;
}

Vec2 ScreenOf(Engine& e, const SceneObject& o) {
  Vec3 p = Camera::Main(e)->WorldToScreenPoint(o.Position());
  return {p.x, p.y};
}

TEST_F(RenderTest, SceneShowsTheCubeTextAndCoinWhereTheEngineSaysTheyAre) {
  Engine e;
  TestScene scene = BuildTestScene(e);
  std::vector<uint8_t> image = RenderFrame(e);
  ASSERT_EQ(image.size(), static_cast<size_t>(kWidth * kHeight * 4));

  // The cube's centre and a few pixels around it are its colour.
  Vec2 cube = ScreenOf(e, *scene.cube);
  ASSERT_TRUE(cube.x > 0 && cube.x < kWidth && cube.y > 0 && cube.y < kHeight);
  for (Vec2 d : {Vec2(0), Vec2(6, 0), Vec2(-6, 0), Vec2(0, 6), Vec2(0, -6)}) {
    const uint8_t* p =
        PixelAt(image, static_cast<int>(cube.x + d.x), static_cast<int>(cube.y + d.y));
    EXPECT_TRUE(IsRed(p)) << "at " << cube.x + d.x << "," << cube.y + d.y << ": " << int(p[0])
                          << " " << int(p[1]) << " " << int(p[2]);
  }
  // Above the cube is ground or sky, not cube.
  EXPECT_FALSE(IsRed(PixelAt(image, static_cast<int>(cube.x), static_cast<int>(cube.y) + 150)));

  // The label's rect holds white text; the band right below it holds none.
  Rect text = scene.label->Object().GetComponent<RectTransform>()->ScreenRect();
  EXPECT_GT(CountIn(image, text, IsWhite), 800);
  EXPECT_EQ(CountIn(image, {text.min - Vec2(0, 120), {text.size.x, 100}}, IsWhite), 0);

  // The coin sprite is drawn in gold at the centre of its image.
  Rect coin = scene.coin->Object().GetComponent<RectTransform>()->ScreenRect();
  EXPECT_TRUE(
      IsGold(PixelAt(image, static_cast<int>(coin.Center().x), static_cast<int>(coin.Center().y))));
  EXPECT_GT(CountIn(image, coin, IsGold), static_cast<int>(coin.size.x * coin.size.y * 0.4f));
}

TEST_F(RenderTest, SameSceneRendersTheSameBytes) {
  Engine first;
  BuildTestScene(first);
  std::vector<uint8_t> a = RenderFrame(first);
  std::vector<uint8_t> again = RenderFrame(first);
  Engine second;
  BuildTestScene(second);
  std::vector<uint8_t> b = RenderFrame(second);
  EXPECT_TRUE(a == again) << "a second frame of the same engine differs";
  EXPECT_TRUE(a == b) << "a freshly built copy of the scene differs";
}

TEST_F(RenderTest, AnOutlinedLabelDrawsItsRimUnderTheLetters) {
  Engine e;
  TestScene scene = BuildTestScene(e);
  Rect text = scene.label->Object().GetComponent<RectTransform>()->ScreenRect();
  std::vector<uint8_t> plain = RenderFrame(e);
  scene.label->outlineWidth = 4;
  scene.label->outlineColor = {1, 0, 0, 1};
  std::vector<uint8_t> outlined = RenderFrame(e);
  EXPECT_EQ(CountIn(plain, text, IsRed), 0);
  EXPECT_GT(CountIn(outlined, text, IsRed), 1000);
  // The rim only rings the letters: they stay white, and nothing red strays far from them.
  EXPECT_GT(CountIn(outlined, text, IsWhite), CountIn(plain, text, IsWhite) * 9 / 10);
  EXPECT_EQ(CountIn(outlined, {text.min - Vec2(0, 120), {text.size.x, 100}}, IsRed), 0);
}

// A plain opaque image over the whole screen (the start-up and loading covers) hides the world:
// the frame clears to its colour instead of drawing what lies under it, to the same pixels.
TEST_F(RenderTest, AnOpaqueImageOverTheWholeScreenHidesTheWorldUnderIt) {
  struct Cover {
    Image* image;
    InterfaceGroup* group;
    RectTransform* rect;
    SceneObject* above;
  };
  auto addCover = [](Engine& e) {
    Canvas* canvas = Canvas::Create(e, "Cover");
    canvas->sortingOrder = 10;
    RectTransform* rect = RectTransform::Create(e, "Panel", &canvas->Object());
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    RectTransform* above = RectTransform::Create(e, "Above", &rect->Object());
    above->SetSizeDelta({300, 300});
    above->Object().AddComponent<Image>()->color = {1, 1, 1, 1};
    Cover c{rect->Object().AddComponent<Image>(), rect->Object().AddComponent<InterfaceGroup>(),
            rect, &above->Object()};
    c.image->color = {0.05f, 0.04f, 0.12f, 1};
    return c;
  };
  using Change = void (*)(Cover&);
  struct Case {
    const char* name;
    Change change;
    bool covers;
  } cases[] = {
      {"plain and opaque", [](Cover&) {}, true},
      {"see-through", [](Cover& c) { c.image->color.w = 0.9f; }, false},
      {"in a see-through group", [](Cover& c) { c.group->alpha = 0.9f; }, false},
      {"a sprite", [](Cover& c) { c.image->sprite = "coin"; }, false},
      {"filled in part", [](Cover& c) { c.image->SetFillAmount(0.99f); }, false},
      {"short of one edge",
       [](Cover& c) {
         c.rect->SetSizeDelta({-2, 0});
       },
       false},
      {"turned, though over the screen",
       [](Cover& c) {
         c.rect->Object().SetLocalScale(Vec3(3));
         c.rect->Object().SetLocalEulerAngles({0, 0, 10});
       },
       false},
  };
  for (const Case& c : cases) {
    Engine e;
    TestScene scene = BuildTestScene(e);
    Cover cover = addCover(e);
    c.change(cover);
    std::vector<uint8_t> image = RenderFrame(e);
    const soulroad::render::FrameStats& frame = SharedGl().renderer.LastFrame();
    EXPECT_EQ(frame.covered, c.covers) << c.name;
    Vec2 cube = ScreenOf(e, *scene.cube);
    EXPECT_FALSE(IsRed(PixelAt(image, static_cast<int>(cube.x), static_cast<int>(cube.y))))
        << c.name << ": the cover should hide the cube";
    // What lies above the cover still shows.
    EXPECT_TRUE(IsWhite(PixelAt(image, kWidth / 2, kHeight / 2))) << c.name;
    if (!c.covers) continue;
    EXPECT_EQ(frame.meshInstances, 0) << c.name;
    // Drawn as an image (turned and enlarged so it still covers everything), the cover gives
    // the same bytes as the clear that stands in for it.
    cover.above->SetActive(false);
    std::vector<uint8_t> cleared = RenderFrame(e);
    cover.rect->Object().SetLocalScale(Vec3(3));
    cover.rect->Object().SetLocalEulerAngles({0, 0, 10});
    std::vector<uint8_t> drawn = RenderFrame(e);
    EXPECT_FALSE(SharedGl().renderer.LastFrame().covered);
    EXPECT_TRUE(cleared == drawn) << "the clear for the cover differs from drawing it";
  }
}

TEST_F(RenderTest, PostProcessPassesApplyByShaderName) {
  struct Case {
    const char* shader;
    bool gray;
  } cases[] = {{"Hidden/Grayscale", true}, {"Custom/Unknown", false}};
  Engine plain;
  BuildTestScene(plain);
  std::vector<uint8_t> reference = RenderFrame(plain);
  for (const Case& c : cases) {
    Engine e;
    TestScene scene = BuildTestScene(e);
    auto pass = Material::Create(c.shader);
    Camera::Main(e)->AddPostProcess(pass.get());
    std::vector<uint8_t> image = RenderFrame(e);
    Vec2 cube = ScreenOf(e, *scene.cube);
    const uint8_t* p = PixelAt(image, static_cast<int>(cube.x), static_cast<int>(cube.y));
    if (c.gray) {
      EXPECT_LE(std::abs(p[0] - p[1]) + std::abs(p[1] - p[2]), 2) << c.shader;
      EXPECT_GT(p[0], 20) << c.shader;
    } else {
      EXPECT_TRUE(image == reference) << c.shader << " should pass the image through";
    }
    // The interface is drawn after the passes and keeps its colours.
    Rect coin = scene.coin->Object().GetComponent<RectTransform>()->ScreenRect();
    EXPECT_TRUE(IsGold(
        PixelAt(image, static_cast<int>(coin.Center().x), static_cast<int>(coin.Center().y))))
        << c.shader;
  }
}

TEST_F(RenderTest, HundredsOfObjectsTakeAFewDrawCallsAndUnseenOnesNone) {
  Engine e;
  BuildTestScene(e);
  for (int i = 0; i < 300; ++i) {
    SceneObject* o = e.CreateObject("Crowd");
    o->SetPosition(
        {static_cast<float>(i % 15) * 0.35f - 2.6f, 0.3f, static_cast<float>(i / 15) * 0.5f + 1});
    o->SetLocalScale(Vec3(0.3f));
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = i % 3 == 0 ? MeshRenderer::Mesh::Capsule : MeshRenderer::Mesh::Sphere;
    r->material().color = {0.2f, 0.4f, 0.9f, i % 10 == 0 ? 0.5f : 1.0f};
  }
  // Behind the camera: never drawn.
  SceneObject* behind = e.CreateObject("Behind");
  behind->SetPosition({0, 5, -20});
  behind->AddComponent<MeshRenderer>();
  RenderFrame(e);
  const auto& stats = SharedGl().renderer.LastFrame();
  EXPECT_EQ(stats.meshInstances, 302);
  // Opaque plane, cube, capsules, spheres; the transparent ones sort into a handful of runs;
  // then the post-process copy and the interface.
  EXPECT_LE(stats.drawCalls, 4 + 30 + 2);
}

TEST_F(RenderTest, LightsReachOnlyTheLayersInTheirMask) {
  Engine e;
  TestScene scene = BuildTestScene(e);
  // A second cube beside the first, on a layer the sun leaves out.
  SceneObject* shaded = e.CreateObject("Shaded");
  shaded->layer = 9;
  shaded->SetPosition({-2, 0.5f, 0});
  shaded->AddComponent<MeshRenderer>()->material().color =
      scene.cube->GetComponent<MeshRenderer>()->material().color;
  scene.cube->SetPosition({2, 0.5f, 0});
  Light::ForEach(e, [](Light& l) { l.cullingMask = ~(1 << 9); });
  std::vector<uint8_t> image = RenderFrame(e);
  Vec2 lit = ScreenOf(e, *scene.cube), dark = ScreenOf(e, *shaded);
  const uint8_t* a = PixelAt(image, static_cast<int>(lit.x), static_cast<int>(lit.y));
  const uint8_t* b = PixelAt(image, static_cast<int>(dark.x), static_cast<int>(dark.y));
  EXPECT_TRUE(IsRed(a) && IsRed(b));
  EXPECT_GT(a[0], b[0] + 40) << "sunlit " << int(a[0]) << " vs left out " << int(b[0]);
}

TEST_F(RenderTest, ParticlesAndTrailsShowWhereTheyAre) {
  Engine e;
  BuildTestScene(e);
  // A still cloud of green particles up in the sky, left of the cube.
  SceneObject* burst = e.CreateObject("Burst");
  burst->SetPosition({-2, 3, 2});
  auto* effect = burst->AddComponent<ParticleEffect>();
  effect->SetEmission(false);
  effect->color = {0.1f, 1, 0.2f, 1};
  effect->startSpeed = 0;
  effect->startSize = 0.8f;
  effect->fadeOut = false;
  effect->Emit(20);
  // A blue ribbon above the ground to the right of the cube (facing the camera, a ribbon on
  // the ground would turn half of itself into it).
  SceneObject* runner = e.CreateObject("Runner");
  auto* trail = runner->AddComponent<Trail>();
  trail->color = {0.1f, 0.3f, 1, 1};
  trail->startWidth = trail->endWidth = 0.6f;
  trail->time = 100;
  for (int i = 0; i <= 10; ++i) {
    runner->SetPosition({2.5f, 0.5f, -1.0f + 0.4f * static_cast<float>(i)});
    e.Step(1.0f / 60);
  }
  std::vector<uint8_t> image = RenderFrame(e);
  Camera* camera = Camera::Main(e);
  auto at = [&](Vec3 world, Vec2 shift) {
    Vec3 p = camera->WorldToScreenPoint(world);
    return PixelAt(image, static_cast<int>(p.x + shift.x), static_cast<int>(p.y + shift.y));
  };
  // Each quarter of the particles' disc (about 80 pixels across) is covered.
  for (Vec2 d : {Vec2(12, 12), Vec2(-12, 12), Vec2(12, -12), Vec2(-12, -12)}) {
    const uint8_t* p = at(burst->Position(), d);
    EXPECT_TRUE(p[1] > 150 && p[1] > 2 * p[0] && p[1] > 2 * p[2])
        << "particles at " << d.x << "," << d.y << ": " << int(p[0]) << " " << int(p[1]) << " "
        << int(p[2]);
  }
  // Both halves of the ribbon (about 60 pixels wide), away from its faded tail.
  for (float dx : {-15.0f, 15.0f}) {
    const uint8_t* r = at({2.5f, 0.5f, 2.0f}, {dx, 0});
    EXPECT_TRUE(r[2] > 150 && r[2] > 2 * r[0])
        << "ribbon at " << dx << ": " << int(r[0]) << " " << int(r[1]) << " " << int(r[2]);
  }
  const auto& stats = SharedGl().renderer.LastFrame();
  EXPECT_EQ(stats.particles, 20);
  EXPECT_GT(stats.ribbonVertices, 0);
}

}  // namespace

TEST_F(RenderTest, WaterShowsItsSplashUnderThePipeTheMaterialNames) {
  Engine e;
  BuildTestScene(e);
  SceneObject* pond = e.CreateObject("Pond");
  pond->SetPosition({0, 0.02f, 0});
  auto* water = pond->AddComponent<MeshRenderer>();
  water->mesh = MeshRenderer::Mesh::Plane;
  Material& m = water->material();
  m.shader = "Water";
  m.color = {0.1f, 0.35f, 0.6f, 1};
  auto brightness = [&](const std::vector<uint8_t>& image, Vec3 world) {
    Vec3 s = Camera::Main(e)->WorldToScreenPoint(world);
    const uint8_t* p = PixelAt(image, static_cast<int>(s.x), static_cast<int>(s.y));
    return p[0] + p[1] + p[2];
  };
  const Vec3 a{-1.5f, 0.02f, 2}, b{1.5f, 0.02f, -1};
  // No pipe position yet: plain water at both points.
  std::vector<uint8_t> still = RenderFrame(e);
  EXPECT_LT(brightness(still, a), 500);
  EXPECT_LT(brightness(still, b), 500);
  for (Vec3 pipe : {a, b}) {
    // As the pipe component writes them: 0.5 - world x / 10 and 0.5 - world z / 10.
    m.SetFloat("_CU", 0.5f - pipe.x / 10);
    m.SetFloat("_CV", 0.5f - pipe.z / 10);
    std::vector<uint8_t> image = RenderFrame(e);
    Vec3 elsewhere = pipe == a ? b : a;
    EXPECT_GT(brightness(image, pipe), 600) << pipe.x;
    EXPECT_LT(brightness(image, elsewhere), 500) << pipe.x;
  }
}
