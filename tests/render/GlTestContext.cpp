/*
 * Opens the shared drawing context on first use, fills an engine with a small fixed scene, and
 * turns one rendered frame into bytes that tests can index by screen position. A test fixture
 * first checks the context and installs its font metrics; the test then builds a scene, renders it
 * and looks up pixels in the returned copy. The window, font and renderer are shared between
 * tests, while each engine belongs to its caller.
 */
#include "render/GlTestContext.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLayout.h"

namespace soulroad::gltest {

using namespace platform;

GlTestContext& SharedGl() {
  // The initialiser runs once, so a failed opening is not retried: later calls return the same
  // context with its error still set.
  static GlTestContext* context = [] {
    auto* c = new GlTestContext;  // lives for the whole run, like a window would
    desktop::WindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.hidden = true;
    settings.resizable = false;
    if (!c->window.Open(settings, &c->error)) return c;
    if (!c->font.Open(&c->error)) return c;
    // Comes last, since it takes the opened font and needs the window's GL context.
    if (!c->renderer.Init(&c->font, &c->error)) return c;
    c->error.clear();
    return c;
  }();
  return *context;
}

TestScene BuildTestScene(Engine& engine) {
  TestScene s;
  Canvas::SetScreenSize(engine, {kWidth, kHeight});
  // Every pixel, particle and pass drawn; tests of the lower levels step down from here.
  Display::Of(engine).SetQualityLevel(Display::kQualityLevelCount - 1);

  s.camera = engine.CreateObject("Main Camera");
  s.camera->tag = "MainCamera";
  s.camera->SetPosition({0, 5, -8});
  // Aims from the position set just above, so the camera must be moved first.
  s.camera->LookAt({0, 0.5f, 0});
  auto* camera = s.camera->AddComponent<Camera>();
  camera->fieldOfView = 50;
  camera->backgroundColor = {0.05f, 0.07f, 0.20f, 1};

  SceneObject* sun = engine.CreateObject("Sun");
  sun->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->intensity = 1.0f;

  SceneObject* ground = engine.CreateObject("Ground");
  auto* plane = ground->AddComponent<MeshRenderer>();
  plane->mesh = MeshRenderer::Mesh::Plane;
  plane->material().color = {0.35f, 0.55f, 0.35f, 1};

  s.cube = engine.CreateObject("Player");
  s.cube->SetPosition({0, 0.5f, 0});
  auto* cube = s.cube->AddComponent<MeshRenderer>();
  cube->material().color = {0.9f, 0.12f, 0.1f, 1};

  Canvas* canvas = Canvas::Create(engine, "Canvas");
  RectTransform* labelRect = RectTransform::Create(engine, "Title", &canvas->Object());
  labelRect->SetAnchors({0.5f, 1}, {0.5f, 1});
  labelRect->SetPivot({0.5f, 1});
  // Canvas units, not pixels: 900 is wider than the 540-pixel window.
  labelRect->SetSizeDelta({900, 200});
  labelRect->SetAnchoredPosition({0, -120});
  s.label = labelRect->Object().AddComponent<TextLabel>();
  s.label->fontSize = 110;
  s.label->color = {1, 1, 1, 1};
  s.label->SetText("SOUL ROAD");

  RectTransform* coinRect = RectTransform::Create(engine, "Coin", &canvas->Object());
  coinRect->SetAnchors({0.5f, 0}, {0.5f, 0});
  coinRect->SetSizeDelta({160, 160});
  coinRect->SetAnchoredPosition({0, 200});
  s.coin = coinRect->Object().AddComponent<Image>();
  s.coin->sprite = "coin";
  return s;
}

std::vector<uint8_t> RenderFrame(Engine& engine) {
  GlTestContext& gl = SharedGl();
  // Tests that opened windows of their own may have left another context current.
  gl.window.MakeCurrent();
  gl.renderer.Render(engine, kWidth, kHeight);
  return gl.renderer.ReadPixels();
}

void RenderTest::SetUp() {
  GlTestContext& gl = SharedGl();
  // On failure this leaves SetUp at once and the test body is skipped, though TearDown still runs.
  ASSERT_TRUE(gl.error.empty()) << "no GLES 3 context for drawing tests: " << gl.error;
  gl.window.MakeCurrent();
  TextMetrics::SetCurrent(&gl.renderer.Fonts());
}

void RenderTest::TearDown() { TextMetrics::SetCurrent(nullptr); }

const uint8_t* PixelAt(const std::vector<uint8_t>& image, int x, int y) {
  // Rows are stored top-down, so y is flipped: (0, 0) is row 959 and byte 959 * 540 * 4 = 2071440.
  // Needs x in 0..539 and y in 0..959; the pointer lasts as long as the image's storage.
  return &image[(static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4];
}

}  // namespace soulroad::gltest
