// The glyph atlas under the real game drawn offscreen: text whose size changes every frame fills
// the atlas without any frame losing its text, and play after the first second draws every
// glyph from what was baked at the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Display.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "render/GlTestContext.h"
#include "support/PlayedScene.h"

namespace {

using namespace platform;
using soulroad::render::FontAtlas;
using soulroad::render::UiBatch;
using soulroad::render::UiMode;
namespace gltest = soulroad::gltest;

// The played scene at the test window's size, drawn after every frame with the renderer's font.
class GlyphAtlasTest : public scene::PlayedScene {
 protected:
  void SetUp() override {
    scene::PlayedScene::SetUp();
    gltest::GlTestContext& gl = gltest::SharedGl();
    ASSERT_TRUE(gl.error.empty()) << "no GLES 3 context for drawing tests: " << gl.error;
    gl.window.MakeCurrent();
    TextMetrics::SetCurrent(&gl.renderer.Fonts());
    options.screenWidth = gltest::kWidth;
    options.screenHeight = gltest::kHeight;
    onFrame = [&gl, this] { gl.renderer.Render(E(), gltest::kWidth, gltest::kHeight); };
  }
  void TearDown() override {
    scene::PlayedScene::TearDown();
    TextMetrics::SetCurrent(nullptr);
  }
  static soulroad::render::GlRenderer& Renderer() { return gltest::SharedGl().renderer; }
};

struct GlyphCount {
  int triangles = 0;  // glyph triangles, two a glyph
  int blank = 0;      // of those, ones over atlas texels without ink: drawn, they show nothing
};

// The glyph triangles of a batch in one colour, and how many sample only empty texels.
GlyphCount CountGlyphs(const UiBatch& batch, const FontAtlas& atlas, const uint8_t rgb[3]) {
  GlyphCount count;
  const auto& v = batch.Vertices();
  for (size_t i = 0; i + 3 <= v.size(); i += 3) {
    if (v[i].mode != static_cast<uint8_t>(UiMode::Glyph)) continue;
    if (v[i].r != rgb[0] || v[i].g != rgb[1] || v[i].b != rgb[2]) continue;
    ++count.triangles;
    float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
    for (size_t k = i; k < i + 3; ++k) {
      u0 = std::min(u0, v[k].u), u1 = std::max(u1, v[k].u);
      v0 = std::min(v0, v[k].v), v1 = std::max(v[k].v, v1);
    }
    const float w = FontAtlas::kAtlasWidth, h = static_cast<float>(atlas.Height());
    bool ink = false;
    for (int y = static_cast<int>(std::lround(v0 * h)); !ink && y < std::lround(v1 * h); ++y)
      for (int x = static_cast<int>(std::lround(u0 * w)); !ink && x < std::lround(u1 * w); ++x)
        ink = atlas.Texel(x, y) > 0;
    if (!ink) ++count.blank;
  }
  return count;
}

TextLabel* AddLabel(Engine& e, SceneObject* parent, const char* text, float fontSize, Vec4 color,
                    Vec2 size) {
  RectTransform* rect = RectTransform::Create(e, "Stress", parent);
  rect->SetAnchors(Vec2(0.5f), Vec2(0.5f));
  rect->SetSizeDelta(size);
  auto* label = rect->Object().AddComponent<TextLabel>();
  label->fontSize = fontSize;
  label->color = color;
  label->wordWrap = true;
  label->raycastTarget = false;
  label->SetText(text);
  return label;
}

int NonSpace(const TextLabel& label) {
  const std::string& t = label.PlainText();
  return static_cast<int>(std::count_if(t.begin(), t.end(), [](char c) { return c != ' '; }));
}

TEST_F(GlyphAtlasTest, NoFrameLosesItsTextWhileLabelSizesChangeEveryFrame) {
  Start();
  Run(1);
  Engine& e = E();
  FontAtlas& atlas = Renderer().Fonts();
  const soulroad::render::UiRenderer& ui = Renderer().Interface();

  // Over the game's own screen and world labels: a screen label of many characters whose size
  // changes every frame (every frame new glyphs, filling the atlas within a few frames), and a
  // world label flying at the camera, each in a colour of its own.
  Canvas* screen = Canvas::Create(e, "StressCanvas");
  screen->sortingOrder = 500;
  const char* kMany = "ABCDEFGHIJ KLMNOPQRST UVWXYZ0123 456789?+%&";
  TextLabel* sized = AddLabel(e, &screen->Object(), kMany, 200, Vec4(1, 0, 1, 1), Vec2(1080, 1920));
  const uint8_t kMagenta[3] = {255, 0, 255};
  Canvas* world = Canvas::Create(e, "StressWorld");
  world->worldSpace = true;
  TextLabel* flying =
      AddLabel(e, &world->Object(), "Help a lost soul?", 0.5f, Vec4(0, 1, 1, 1), Vec2(6, 1));
  const uint8_t kCyan[3] = {0, 255, 255};
  const Camera& camera = *Camera::Main(e);
  const int evictions = atlas.Evictions();

  for (int frame = 0; frame < 40; ++frame) {
    sized->fontSize = 200 + 5.0f * static_cast<float>(frame);  // 100 to 197 pixels
    const SceneObject& eye = camera.Object();
    world->Object().SetPosition(eye.Position() + eye.Forward() * (12.0f - 0.25f * frame));
    world->Object().SetRotation(eye.Rotation());
    Frames(1);
    std::vector<uint8_t> image = Renderer().ReadPixels();

    GlyphCount screenText = CountGlyphs(ui.ScreenBatch(), atlas, kMagenta);
    EXPECT_EQ(screenText.triangles, 2 * NonSpace(*sized)) << "frame " << frame;
    EXPECT_EQ(screenText.blank, 0) << "frame " << frame;
    GlyphCount worldText = CountGlyphs(ui.WorldBatch(), atlas, kCyan);
    EXPECT_EQ(worldText.triangles, 2 * NonSpace(*flying)) << "frame " << frame;
    EXPECT_EQ(worldText.blank, 0) << "frame " << frame;
    // And the game's own text (white on the coin counter, the level label...) too.
    const uint8_t kWhite[3] = {255, 255, 255};
    for (const UiBatch* batch : {&ui.ScreenBatch(), &ui.WorldBatch()})
      EXPECT_EQ(CountGlyphs(*batch, atlas, kWhite).blank, 0) << "frame " << frame;
    // The pixels show it.
    int magenta = 0;
    for (size_t i = 0; i < image.size(); i += 4)
      magenta += image[i] > 200 && image[i + 1] < 60 && image[i + 2] > 200;
    EXPECT_GT(magenta, 2000) << "frame " << frame;
    if (HasFailure()) break;
  }
  // The stretch did fill the atlas, more than once.
  EXPECT_GE(atlas.Evictions(), evictions + 2);
}

// A band walking into gates: soul gains pop up, the gates' and the band's labels grow as they
// near the camera, the coin counter moves; then the settings open. After the first second all of
// it is drawn from glyphs already in the atlas.
TEST_F(GlyphAtlasTest, PlayRasterisesNoGlyphAfterTheFirstSecond) {
  StoreString("PlayerFollowers", "1,2,3,1,2,3,1,2,3,1,");
  StoreInt("PlayerLevel", 4);
  Start();
  Display::Of(E()).SetQualityLevel(0);  // the text is the same at every level, and quick to draw
  Run(1);
  const FontAtlas& atlas = Renderer().Fonts();
  const uint64_t warm = atlas.Rasterizations();
  const int evictions = atlas.Evictions();
  GoTo(60);  // just before the first gates, as the busy benchmark plays it
  Hold();
  Run(3);
  Release();
  Tap("SettingsButton");
  Tap("SoundButton");  // "SOUND: OFF"
  Frames(2);
  EXPECT_EQ(atlas.Rasterizations(), warm);
  EXPECT_EQ(atlas.Evictions(), evictions);
  EXPECT_GT(Renderer().Interface().ScreenBatch().Vertices().size(), 0u);
}

}  // namespace
