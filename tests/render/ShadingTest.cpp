// The look of the lit scene: contact shadows under figures and road objects, the figures' dark
// edge from Medium up, the sky's gradient and the distance fog.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "render/GlTestContext.h"

using namespace platform;
using namespace soulroad::gltest;

namespace {

const soulroad::render::FrameStats& Stats() { return SharedGl().renderer.LastFrame(); }

float Luminance(const uint8_t* p) { return 0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]; }

const uint8_t* At(Engine& e, const std::vector<uint8_t>& image, const Vec3& world) {
  Vec3 p = Camera::Main(e)->WorldToScreenPoint(world);
  return PixelAt(image, static_cast<int>(p.x), static_cast<int>(p.y));
}

// A figure as the game builds one: an animated root on the ground with its parts under it.
SceneObject* Figure(Engine& e, const Vec3& at, MeshRenderer::Mesh mesh, const Vec3& size) {
  SceneObject* root = e.CreateObject("Figure");
  root->SetPosition(at);
  root->AddComponent<Animator>()->AddState("Idle");
  SceneObject* part = e.CreateObject("Torso");
  part->SetParent(root, false);
  part->SetLocalPosition({0, size.y * 0.5f, 0});
  part->SetLocalScale(mesh == MeshRenderer::Mesh::Capsule ? size * Vec3(1, 0.5f, 1) : size);
  auto* r = part->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material().color = {0.3f, 0.5f, 0.95f, 1};
  return root;
}

TEST_F(RenderTest, ShadowsFallUnderStandingFiguresAndRoadObjectsOnly) {
  Engine e;
  BuildTestScene(e);
  std::vector<uint8_t> bare = RenderFrame(e);
  ASSERT_EQ(Stats().shadows, 0) << "a plain mesh casts none";

  Figure(e, {-2, 0, 1}, MeshRenderer::Mesh::Capsule, {0.5f, 2, 0.5f});
  // Hidden, and floating over the ground: neither casts one.
  Figure(e, {0, 0, 3}, MeshRenderer::Mesh::Capsule, {0.5f, 2, 0.5f})->SetActive(false);
  SceneObject* book = e.CreateObject("Book");
  book->SetPosition({0, 3, 2});
  book->AddComponent<Animator>()->AddState("Idle");
  book->AddComponent<MeshRenderer>();
  // A road object: a drawn pane with a collider, standing in the ground as the gates do.
  SceneObject* pane = e.CreateObject("Pane");
  pane->SetPosition({2, 0, 1});
  pane->SetLocalScale({1.6f, 2, 0.1f});
  pane->AddComponent<MeshRenderer>()->material().color = {0.3f, 0.8f, 1, 0.4f};
  pane->AddComponent<BoxCollider>()->isTrigger = true;
  std::vector<uint8_t> image = RenderFrame(e);
  EXPECT_EQ(Stats().shadows, 2);
  EXPECT_EQ(Stats().meshInstances, 5) << "shadows are not counted as meshes";

  // In front of the figure's feet and of the pane's foot the ground darkens; away from them not.
  struct Spot {
    const char* what;
    Vec3 world;
    bool shaded;
  } spots[] = {{"before the figure", {-2, 0, 0.6f}, true},
               {"beside the figure", {-2.4f, 0, 1}, true},
               {"before the pane", {2, 0, 0.88f}, true},
               {"open ground", {-3.5f, 0, -2}, false},
               {"under the book", {0, 0, 2}, false}};
  for (const Spot& s : spots) {
    float before = Luminance(At(e, bare, s.world)), after = Luminance(At(e, image, s.world));
    if (s.shaded)
      EXPECT_LT(after, 0.85f * before) << s.what << " " << before << " " << after;
    else
      EXPECT_NEAR(after, before, 2) << s.what;
  }
}

TEST_F(RenderTest, FiguresHaveADarkEdgeFromMediumUp) {
  // The same ball, once as a figure and once as a plain mesh: only the figure's silhouette
  // darkens, and only where the quality level draws highlights.
  auto render = [](int level, bool figure) {
    Engine e;
    BuildTestScene(e);
    SceneObject* ball = Figure(e, {0, 0, 2}, MeshRenderer::Mesh::Sphere, Vec3(1.6f));
    if (!figure) ball->GetComponent<Animator>()->SetEnabled(false);
    Display::Of(e).SetQualityLevel(level);
    std::vector<uint8_t> image = RenderFrame(e);
    // The ball's upper half on screen, where only ground lies behind it.
    Camera* camera = Camera::Main(e);
    Vec3 centre = camera->WorldToScreenPoint({0, 0.8f, 2});
    Vec3 top = camera->WorldToScreenPoint(Vec3(0, 0.8f, 2) + camera->Object().Up() * 0.8f);
    return std::make_tuple(image, Vec2(centre), glm::distance(Vec2(centre), Vec2(top)));
  };
  for (int level = 0; level < Display::kQualityLevelCount; ++level) {
    SCOPED_TRACE(level);
    auto [plain, centre, radius] = render(level, false);
    auto [figure, c, r] = render(level, true);
    int darker = 0, inside = 0;
    for (int y = static_cast<int>(centre.y); y < static_cast<int>(centre.y + radius); ++y)
      for (int x = static_cast<int>(centre.x - radius); x < static_cast<int>(centre.x + radius);
           ++x) {
        if (glm::distance(Vec2(x, y), centre) > radius - 1) continue;
        ++inside;
        darker += Luminance(PixelAt(figure, x, y)) < Luminance(PixelAt(plain, x, y)) - 30;
      }
    ASSERT_GT(inside, 1000);
    if (level >= 2)
      EXPECT_GT(darker, static_cast<int>(std::sqrt(static_cast<float>(inside))));
    else
      EXPECT_EQ(darker, 0);
  }
}

TEST_F(RenderTest, TheSkyFadesFromTheHorizonUpAndStaysFlatWithoutASkyColour) {
  Engine e;
  TestScene scene = BuildTestScene(e);
  // Looking level: the horizon across the middle of the screen, the sky above it.
  scene.camera->LookAt(scene.camera->Position() + Vec3(0, 0, 1));
  Camera* camera = Camera::Main(e);
  const Vec4 horizon = camera->backgroundColor;
  auto near = [](const uint8_t* p, const Vec4& c) {
    return std::abs(p[0] - c.r * 255) < 12 && std::abs(p[1] - c.g * 255) < 12 &&
           std::abs(p[2] - c.b * 255) < 12;
  };
  std::vector<uint8_t> flat = RenderFrame(e);
  EXPECT_TRUE(near(PixelAt(flat, kWidth / 2, kHeight - 2), horizon));
  camera->skyColor = {0.9f, 0.2f, 0.1f, 1};
  std::vector<uint8_t> sky = RenderFrame(e);
  const uint8_t* top = PixelAt(sky, kWidth / 2, kHeight - 2);
  const uint8_t* middle = PixelAt(sky, kWidth / 4, kHeight / 2 + 2);
  EXPECT_TRUE(top[0] > 190 && top[2] < 60) << int(top[0]) << " " << int(top[2]);
  EXPECT_TRUE(near(middle, horizon)) << int(middle[0]) << " " << int(middle[2]);
  // Halfway up, between the two.
  const uint8_t* half = PixelAt(sky, kWidth / 2, kHeight * 5 / 8);
  EXPECT_TRUE(half[0] > middle[0] + 30 && half[0] < top[0] - 10) << int(half[0]);
}

TEST_F(RenderTest, FogFadesFarSurfacesIntoItsColourAtEveryLevel) {
  for (int level : {0, 2, 3, 5}) {
    SCOPED_TRACE(level);
    Engine e;
    TestScene scene = BuildTestScene(e);
    Display::Of(e).SetQualityLevel(level);
    // Nothing in front of the far box but fog.
    e.FindObject("Ground")->SetActive(false);
    SceneObject* far = e.CreateObject("Far");
    far->SetPosition(scene.camera->Position() + scene.camera->Forward() * 90.0f +
                     scene.camera->Right() * 12.0f);
    far->SetLocalScale(Vec3(12));
    far->AddComponent<MeshRenderer>()->material().color = {0.9f, 0.12f, 0.1f, 1};
    Camera* camera = Camera::Main(e);
    camera->fogColor = {0.1f, 0.9f, 0.3f, 1};
    camera->fogStart = 20;
    camera->fogEnd = 60;
    std::vector<uint8_t> image = RenderFrame(e);
    const uint8_t* f = At(e, image, far->Position());
    const uint8_t* n = At(e, image, scene.cube->Position());
    EXPECT_TRUE(f[1] > 200 && f[0] < 60) << int(f[0]) << " " << int(f[1]);
    EXPECT_TRUE(n[0] > 100 && n[0] > 3 * n[1]) << "the near cube keeps its red";
  }
}

}  // namespace
