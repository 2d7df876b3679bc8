#include "render/UiRenderer.h"

#include <cmath>

#include "platform/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InterfaceGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "render/Shaders.h"

namespace soulroad::render {
namespace {

using platform::Mat4;
using platform::Vec2;
using platform::Vec4;

// Corner of a "rounded" panel in canvas units: round enough on a phone-sized button.
constexpr float kPanelCornerUnits = 24;

// Link text is underlined this far below the baseline, this thick (fractions of the em).
constexpr float kUnderlineDrop = 0.10f, kUnderlineThickness = 0.06f;

}  // namespace

UiRenderer::~UiRenderer() {
  if (_buffer) glDeleteBuffers(1, &_buffer);
  if (_vao) glDeleteVertexArrays(1, &_vao);
}

bool UiRenderer::Init(const SpriteAtlas& sprites, GlyphRasterizer* glyphs, std::string* error) {
  _sprites = &sprites;
  if (!_program.Build("ui", shaders::kUiVertex, shaders::kUiFragment, error)) return false;
  _screenSize = _program.Uniform("uScreenSize");
  _program.BindSampler("uSprites", 0);
  _program.BindSampler("uGlyphs", 1);
  _fonts.Init(glyphs);

  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_buffer);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _buffer);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(16));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride, reinterpret_cast<void*>(20));
  glBindVertexArray(0);
  return true;
}

void UiRenderer::Build(platform::Engine& engine) {
  _batch.Clear();
  platform::EventSystem::Of(engine).CanvasesInDrawOrder(_canvases);
  for (platform::Canvas* canvas : _canvases)
    if (canvas && canvas->IsActiveAndEnabled()) Walk(canvas->Object(), 1);
}

void UiRenderer::Walk(platform::SceneObject& object, float alpha) {
  if (!object.ActiveInHierarchy()) return;
  const platform::Image* image = nullptr;
  const platform::TextLabel* label = nullptr;
  for (auto& c : object.Components()) {
    if (!c->Enabled() || c->IsDestroyRequested()) continue;
    if (auto* g = dynamic_cast<const platform::InterfaceGroup*>(c.get()))
      alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    else if (auto* i = dynamic_cast<const platform::Image*>(c.get()))
      image = i;
    else if (auto* l = dynamic_cast<const platform::TextLabel*>(c.get()))
      label = l;
  }
  if (alpha <= 0) return;  // a faded-out branch draws nothing below it either
  if (image || label) {
    Mat4 toScreen = object.LocalToWorldMatrix();
    if (image) AddImage(*image, toScreen, alpha);
    if (label) AddLabel(*label, toScreen, alpha);
  }
  for (platform::SceneObject* child : object.Children()) Walk(*child, alpha);
}

void UiRenderer::AddImage(const platform::Image& image, const Mat4& toScreen, float alpha) {
  auto* rt = image.Object().GetComponent<platform::RectTransform>();
  if (!rt) return;
  const platform::Material& material = image.material();
  Vec4 color = image.color * material.color;
  color.w *= alpha;
  const SpriteRegion& region = image.sprite.empty() ? _sprites->White() : _sprites->Find(image.sprite);
  UiMode mode = material.shader.find("Grayscale") != std::string::npos ? UiMode::SpriteGray
                                                                        : UiMode::Sprite;
  UiFill fill{image.fillMethod, image.FillAmount(), image.fillOrigin, image.fillClockwise};
  platform::Rect r = rt->LocalRect();
  _batch.AddImage(toScreen, r.min, r.size, region, mode, color, fill, kPanelCornerUnits);
}

void UiRenderer::AddLabel(const platform::TextLabel& label, const Mat4& toScreen, float alpha) {
  const platform::TextLayout& layout = label.Layout();
  if (layout.glyphs.empty()) return;
  // Pixels per local unit decides which glyph size is sharp on screen.
  float pixelsPerUnit = glm::length(Vec2(toScreen[0]));
  float fontSize = label.fontSize;
  int bucket = FontAtlas::BucketSize(fontSize * pixelsPerUnit);
  float unitsPerTexel = fontSize / static_cast<float>(bucket);
  FontLineMetrics line = _fonts.LineMetricsAt(fontSize);
  const auto& runs = label.Runs();
  const SpriteRegion& coin = _sprites->Find("coin");
  for (const platform::PlacedGlyph& g : layout.glyphs) {
    const platform::TextRun& run = runs[static_cast<size_t>(g.run)];
    Vec4 color = run.hasColor ? run.color : label.color;
    color.w *= alpha;
    // Centre the font's ascent and descent in the line box.
    float baseline = g.min.y + (g.size.y - line.ascent - line.descent) * 0.5f + line.descent;
    if (g.codePoint == platform::kSpriteCodePoint) {
      float side = fontSize * 0.95f;
      Vec2 centre{g.min.x + g.size.x * 0.5f, baseline + (line.ascent - line.descent) * 0.5f};
      _batch.AddQuad(toScreen, centre - Vec2(side * 0.5f), centre + Vec2(side * 0.5f),
                     coin.uvMin, coin.uvMax, UiMode::Sprite, Vec4(1, 1, 1, color.w));
      continue;
    }
    if (g.codePoint != ' ' && _fonts.HasFont()) {
      const AtlasGlyph& glyph = _fonts.Glyph(g.codePoint, bucket);
      if (!glyph.empty) {
        Vec2 min{g.min.x + glyph.offset.x * unitsPerTexel, baseline + glyph.offset.y * unitsPerTexel};
        // Snap to whole pixels on unrotated labels, so glyphs stay crisp.
        if (toScreen[0].y == 0 && toScreen[1].x == 0 && pixelsPerUnit > 0) {
          Vec2 screen = Vec2(toScreen * Vec4(min, 0, 1));
          Vec2 snapped{std::round(screen.x), std::round(screen.y)};
          min += (snapped - screen) / pixelsPerUnit;
        }
        _batch.AddQuad(toScreen, min, min + glyph.size * unitsPerTexel, glyph.uvMin, glyph.uvMax,
                       UiMode::Glyph, color);
      }
    }
    if (run.link >= 0) {
      float y = baseline - fontSize * kUnderlineDrop;
      const SpriteRegion& white = _sprites->White();
      _batch.AddQuad(toScreen, {g.min.x, y - fontSize * kUnderlineThickness},
                     {g.min.x + g.size.x, y}, white.uvMin, white.uvMax, UiMode::Plain, color);
    }
  }
}

int UiRenderer::Draw(int widthPx, int heightPx) {
  const auto& vertices = _batch.Vertices();
  if (vertices.empty()) return 0;
  size_t bytes = vertices.size() * sizeof(UiVertex);
  glBindBuffer(GL_ARRAY_BUFFER, _buffer);
  if (bytes > _bufferBytes) {
    _bufferBytes = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_bufferBytes), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  _program.Use();
  glUniform2f(_screenSize, static_cast<float>(widthPx), static_cast<float>(heightPx));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _sprites->Texture());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, _fonts.Texture());
  glBindVertexArray(_vao);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  return 1;
}

}  // namespace soulroad::render
