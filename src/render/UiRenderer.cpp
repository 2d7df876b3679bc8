#include "render/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "render/ShaderTraits.h"
#include "render/Shaders.h"
#include "render/StreamBuffer.h"

namespace soulroad::render {
namespace {

using platform::Mat4;
using platform::Vec2;
using platform::Vec3;
using platform::Vec4;

// Corner of a "rounded" panel in canvas units: round enough on a phone-sized button.
constexpr float kPanelCornerUnits = 24;

// Link text is underlined this far below the baseline, this thick (fractions of the em).
constexpr float kUnderlineDrop = 0.10f, kUnderlineThickness = 0.06f;

// An outline is the glyph drawn eight times, shifted one rim width along each of these.
constexpr float kDiagonal = 0.70710678f;
constexpr Vec2 kRimDirections[8] = {{1, 0},
                                    {-1, 0},
                                    {0, 1},
                                    {0, -1},
                                    {kDiagonal, kDiagonal},
                                    {-kDiagonal, kDiagonal},
                                    {kDiagonal, -kDiagonal},
                                    {-kDiagonal, -kDiagonal}};

// Glyphs baked ahead per frame, at most: about a millisecond of rasterising.
constexpr int kBakesPerFrame = 64;

// Characters any label may come to show: numbers as the game writes them (signs, either
// decimal separator, the thousands units).
constexpr std::string_view kNumberGlyphs = "0123456789+-.,KMBT";

}  // namespace

UiRenderer::~UiRenderer() {
  // The ids stay 0 if Init never got as far as creating them; otherwise the context must still be
  // current here.
  if (_buffer) glDeleteBuffers(1, &_buffer);
  if (_vao) glDeleteVertexArrays(1, &_vao);
}

bool UiRenderer::Init(const SpriteAtlas& sprites, GlyphRasterizer* glyphs, std::string* error) {
  _sprites = &sprites;
  if (!_program.Build(shaders::kUiProgram, error)) return false;
  _transform = _program.Uniform("uTransform");
  _program.BindSampler("uSprites", 0);
  _program.BindSampler("uGlyphs", 1);
  _fonts.Init(glyphs);

  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_buffer);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _buffer);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(UiVertex, mode)));
  glBindVertexArray(0);
  return true;
}

void UiRenderer::Build(platform::Engine& engine, const FrameView* view, int widthPx, int heightPx) {
  _widthPx = widthPx;
  _heightPx = heightPx;
  auto& events = platform::EventSystem::Of(engine);
  if (platform::EventSystem::CanvasesEnabled() != _plannedCanvases || widthPx != _plannedWidth ||
      heightPx != _plannedHeight)
    PlanGlyphs(events);
  // Baking starts with the second frame: the first is on screen soonest without it.
  const bool bake = _builtBefore;
  _builtBefore = true;
  if (bake && !_fonts.BakePlanned(kBakesPerFrame)) {
    EvictGlyphs(events);
    _fonts.BakePlanned(kBakesPerFrame);
  }
  BuildBatches(events, view);
  while (_fonts.Overflowed()) {
    // The atlas filled up while this frame's quads were made. Growing it (which moves every
    // glyph's v) or, at its full height, emptying it now, before anything is drawn, and making
    // the quads again keeps every glyph of the frame; doing either under quads already made
    // would draw them from the wrong texels or blank.
    if (!_fonts.Grow()) {
      EvictGlyphs(events);
      BuildBatches(events, view);
      break;
    }
    BuildBatches(events, view);
  }
}

void UiRenderer::EvictGlyphs(const platform::EventSystem& events) {
  _fonts.Evict();
  _worldPlanned.clear();
  _screenPlanned.clear();
  PlanGlyphs(events);
}

void UiRenderer::PlanGlyphs(const platform::EventSystem& events) {
  _plannedCanvases = platform::EventSystem::CanvasesEnabled();
  _plannedWidth = _widthPx;
  _plannedHeight = _heightPx;
  for (const platform::Canvas* canvas : events.Canvases()) {
    if (!canvas || !canvas->IsRoot()) continue;
    const platform::SceneObject& root = canvas->Object();
    PlanObject(root, canvas->worldSpace, glm::length(Vec3(root.LocalToWorldMatrix()[0])));
  }
}

void UiRenderer::PlanObject(const platform::SceneObject& object, bool world, float pixelsPerUnit) {
  // Inactive branches too: the settings and end screens show later with the same sizes.
  for (const auto& c : object.Components()) {
    const auto* label = platform::ComponentCast<platform::TextLabel>(c.get());
    if (!label) continue;
    // On the screen at its size, and at the size its text shrinks to when it must fit.
    const int sizes[2] = {FontAtlas::BucketSize(label->fontSize * pixelsPerUnit),
                          label->fitWidth && !world
                              ? FontAtlas::BucketSize(label->Layout().fontSize * pixelsPerUnit)
                              : 0};
    for (std::string_view text :
         {std::string_view(label->PlainText()), std::string_view(label->glyphSet), kNumberGlyphs}) {
      for (size_t i = 0; i < text.size();) {
        const char32_t ch = platform::NextCodePoint(text, i);
        if (ch <= ' ' || ch == platform::kSpriteCodePoint) continue;
        if (world) {
          if (_worldPlanned.insert(ch).second)
            for (int worldSize : FontAtlas::kWorldSizes) _fonts.Plan(ch, worldSize);
          continue;
        }
        for (int size : sizes)
          if (size > 0 && _screenPlanned.insert(static_cast<uint64_t>(size) << 32 | ch).second)
            _fonts.Plan(ch, size);
      }
    }
  }
  for (const platform::SceneObject* child : object.Children())
    PlanObject(*child, world, pixelsPerUnit);
}

void UiRenderer::BuildBatches(platform::EventSystem& events, const FrameView* view) {
  _screen.Clear();
  _world.Clear();
  _covered = false;
  _view = nullptr;
  events.CanvasesInDrawOrder(_canvases);
  for (platform::Canvas* canvas : _canvases) {
    if (!canvas || !canvas->IsActiveAndEnabled()) continue;
    platform::SceneObject& root = canvas->Object();
    _restPixelsPerUnit = glm::length(Vec3(root.LocalToWorldMatrix()[0]));
    Walk(root, 1, _screen);
  }
  if (!view || _covered) return;

  // World canvases from far to near, so nearer labels blend over farther ones.
  _view = view;
  _worldOrder.clear();
  const auto& all = events.Canvases();
  for (size_t i = 0; i < all.size(); ++i) {
    const platform::Canvas* c = all[i];
    if (!c || !c->worldSpace || !c->IsRoot() || !c->IsActiveAndEnabled()) continue;
    const platform::SceneObject& o = c->Object();
    if (view->SeesLayer(o.layer))
      _worldOrder.push_back({view->Depth(o.Position()), static_cast<int>(i)});
  }
  std::sort(_worldOrder.begin(), _worldOrder.end(), [](const Placed& a, const Placed& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.index < b.index;
  });
  for (const Placed& p : _worldOrder)
    if (p.depth > 0) Walk(all[static_cast<size_t>(p.index)]->Object(), 1, _world);
  _view = nullptr;
}

// Adds one object and then its children, so children lie over their parent. Alpha is passed by
// value: a group's factor reaches this object and its descendants but not its siblings.
void UiRenderer::Walk(platform::SceneObject& object, float alpha, UiBatch& batch) {
  if (!object.ActiveInHierarchy()) return;
  const platform::Image* image = nullptr;
  const platform::TextLabel* label = nullptr;
  // All components are read before anything is drawn, so a group fades the image and label
  // wherever it sits in the list. If there are several images or labels, the last one counts.
  for (auto& c : object.Components()) {
    if (!c->Enabled() || c->IsDestroyRequested()) continue;
    if (auto* g = platform::ComponentCast<platform::InterfaceGroup>(c.get()))
      alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    else if (auto* i = platform::ComponentCast<platform::Image>(c.get()))
      image = i;
    else if (auto* l = platform::ComponentCast<platform::TextLabel>(c.get()))
      label = l;
  }
  if (alpha <= 0) return;  // a faded-out branch draws nothing below it either
  if (image || label) {
    Mat4 toTarget = object.LocalToWorldMatrix();
    if (image) {
      // The world batch never takes this path, as a canvas in the scene does not stand for the
      // whole frame.
      if (&batch == &_screen && Covers(*image, toTarget, alpha, _coverColor)) {
        // Everything so far lies under it; the clear to its colour stands in for the image.
        batch.Clear();
        // The walk goes on, and what follows lands in the emptied batch, above the cover. A later
        // cover empties it again and replaces the colour.
        _covered = true;
      } else {
        AddImage(*image, toTarget, alpha, batch);
      }
    }
    if (label) AddLabel(*label, toTarget, alpha, batch);
  }
  for (platform::SceneObject* child : object.Children()) Walk(*child, alpha, batch);
}

// Tells whether this image alone decides the colour of every screen pixel; colorOut is written
// only when it does.
bool UiRenderer::Covers(const platform::Image& image, const Mat4& toTarget, float alpha,
                        Vec4& colorOut) const {
  // Only a plain colour drawn square and whole is sure to hide every pixel under it. The tests
  // that need no look-up come first: most images fail one (a sprite, a see-through colour).
  if (image.sprite.Id() != 0 || image.FillAmount() < 1) return false;
  const platform::Material& material = image.material();
  if (ShaderTraits::Of(material.shader).grayscale) return false;
  Vec4 color = image.color * material.color;
  color.w *= alpha;
  uint8_t rgba[4];
  ColorBytes(color, rgba);
  // Opacity is judged on the rounded byte that would be drawn, so an alpha of 0.999 still counts
  // as 255.
  if (rgba[3] != 255) return false;
  // Unrotated, within the depth range the screen draws, and spanning the screen.
  if (toTarget[0].y != 0 || toTarget[0].z != 0 || toTarget[1].x != 0 || toTarget[1].z != 0 ||
      std::abs(toTarget[3].z) >= 1)
    return false;
  auto* rt = image.Object().GetComponent<platform::RectTransform>();
  if (!rt) return false;
  platform::Rect r = rt->LocalRect();
  // With rotation ruled out, two opposite corners bound the rectangle. Taking the minimum and
  // maximum of them also admits a mirrored one.
  Vec4 a = toTarget * Vec4(r.min, 0, 1), b = toTarget * Vec4(r.min + r.size, 0, 1);
  if (std::min(a.x, b.x) > 0 || std::min(a.y, b.y) > 0 ||
      std::max(a.x, b.x) < static_cast<float>(_widthPx) ||
      std::max(a.y, b.y) < static_cast<float>(_heightPx))
    return false;
  // Built from the rounded bytes, so the clear gives the same colour the image's vertices would
  // have carried.
  colorOut = Vec4(rgba[0], rgba[1], rgba[2], rgba[3]) / 255.0f;
  return true;
}

void UiRenderer::AddImage(const platform::Image& image, const Mat4& toTarget, float alpha,
                          UiBatch& batch) {
  auto* rt = image.Object().GetComponent<platform::RectTransform>();
  // Without a rectangle there is no area to fill, so the image is skipped.
  if (!rt) return;
  const platform::Material& material = image.material();
  Vec4 color = image.color * material.color;
  color.w *= alpha;
  const SpriteRegion& region = _sprites->Find(image.sprite);
  UiMode mode = ShaderTraits::Of(material.shader).grayscale ? UiMode::SpriteGray : UiMode::Sprite;
  UiFill fill{image.fillMethod, image.FillAmount(), image.fillOrigin, image.fillClockwise};
  platform::Rect r = rt->LocalRect();
  // The corner size matters only for sprites whose region has a border.
  batch.AddImage(toTarget, r.min, r.size, region, mode, color, fill, kPanelCornerUnits);
}

void UiRenderer::AddLabel(const platform::TextLabel& label, const Mat4& toTarget, float alpha,
                          UiBatch& batch) {
  const platform::TextLayout& layout = label.Layout();
  if (layout.glyphs.empty()) return;
  // Pixels per local unit decides which glyph size is sharp on screen; in the world that
  // depends on how far the label stands from the camera.
  float unitLength = glm::length(Vec3(toTarget[0]));
  float pixelsPerUnit = unitLength;
  if (_view)
    pixelsPerUnit = unitLength * _view->pixelsPerUnitAtUnitDepth /
                    std::max(_view->Depth(Vec3(toTarget[3])), 0.05f);
  // The size the layout placed the glyphs at (smaller than the label's when shrunk to fit).
  // Its raster size: in the world the nearest world size; on the screen the size at the
  // canvas's scale, whatever a tween does to the label's own.
  float fontSize = layout.fontSize;
  int bucket = _view ? FontAtlas::WorldBucket(fontSize * pixelsPerUnit)
                     : FontAtlas::BucketSize(fontSize * _restPixelsPerUnit);
  float unitsPerTexel = fontSize / static_cast<float>(bucket);
  FontLineMetrics line = _fonts.LineMetricsAt(fontSize);
  const auto& runs = label.Runs();
  // Texels land on whole pixels only for a label at rest and unrotated on the screen.
  const bool snap = !_view && toTarget[0].y == 0 && toTarget[1].x == 0 && pixelsPerUnit > 0 &&
                    std::abs(pixelsPerUnit - _restPixelsPerUnit) <= 1e-4f * _restPixelsPerUnit;
  // Centre the font's ascent and descent in the line box.
  auto baselineOf = [&](const platform::PlacedGlyph& g) {
    return g.min.y + (g.size.y - line.ascent - line.descent) * 0.5f + line.descent;
  };
  // Bottom-left corner of a glyph's bitmap, snapped to whole pixels on unrotated screen labels
  // so glyphs stay crisp.
  auto bitmapMin = [&](const platform::PlacedGlyph& g, const AtlasGlyph& glyph) {
    Vec2 min{g.min.x + glyph.offset.x * unitsPerTexel,
             baselineOf(g) + glyph.offset.y * unitsPerTexel};
    if (snap) {
      Vec2 screen = Vec2(toTarget * Vec4(min, 0, 1));
      Vec2 snapped{std::round(screen.x), std::round(screen.y)};
      min += (snapped - screen) / pixelsPerUnit;
    }
    return min;
  };
  auto drawsGlyph = [&](const platform::PlacedGlyph& g) {
    return g.codePoint != platform::kSpriteCodePoint && g.codePoint != ' ' && _fonts.HasFont();
  };

  // The rim first, under every letter, so no letter's rim covers its neighbour.
  if (label.outlineWidth > 0 && label.outlineColor.w > 0) {
    Vec4 rim = label.outlineColor;
    rim.w *= alpha;
    for (const platform::PlacedGlyph& g : layout.glyphs) {
      if (!drawsGlyph(g)) continue;
      const AtlasGlyph& glyph = _fonts.Glyph(g.codePoint, bucket);
      if (glyph.empty) continue;
      Vec2 min = bitmapMin(g, glyph), size = glyph.size * unitsPerTexel;
      for (const Vec2& d : kRimDirections) {
        Vec2 at = min + d * label.outlineWidth;
        batch.AddQuad(toTarget, at, at + size, glyph.uvMin, glyph.uvMax, UiMode::Glyph, rim);
      }
    }
  }

  static const platform::InternedName kCoin("coin");
  const SpriteRegion& coin = _sprites->Find(kCoin);
  for (const platform::PlacedGlyph& g : layout.glyphs) {
    const platform::TextRun& run = runs[static_cast<size_t>(g.run)];
    Vec4 color = run.hasColor ? run.color : label.color;
    color.w *= alpha;
    float baseline = baselineOf(g);
    if (g.codePoint == platform::kSpriteCodePoint) {
      float side = fontSize * 0.95f;
      Vec2 centre{g.min.x + g.size.x * 0.5f, baseline + (line.ascent - line.descent) * 0.5f};
      batch.AddQuad(toTarget, centre - Vec2(side * 0.5f), centre + Vec2(side * 0.5f), coin.uvMin,
                    coin.uvMax, UiMode::Sprite, Vec4(1, 1, 1, color.w));
      continue;
    }
    if (drawsGlyph(g)) {
      const AtlasGlyph& glyph = _fonts.Glyph(g.codePoint, bucket);
      if (!glyph.empty) {
        Vec2 min = bitmapMin(g, glyph);
        batch.AddQuad(toTarget, min, min + glyph.size * unitsPerTexel, glyph.uvMin, glyph.uvMax,
                      UiMode::Glyph, color);
      }
    }
    if (run.link >= 0) {
      float y = baseline - fontSize * kUnderlineDrop;
      const SpriteRegion& white = _sprites->White();
      batch.AddQuad(toTarget, {g.min.x, y - fontSize * kUnderlineThickness},
                    {g.min.x + g.size.x, y}, white.uvMin, white.uvMax, UiMode::Plain, color);
    }
  }
}

// World positions are already in the vertices, so only the camera's matrix is left to apply. Label
// sizes were chosen for the view given to Build.
int UiRenderer::DrawWorld(const FrameView& view) { return Draw(_world, view.viewProjection, true); }

int UiRenderer::DrawScreen(int widthPx, int heightPx) {
  // Pixel (0, 0) is the bottom-left corner, and z from -1 to 1 is kept, the range Covers relies
  // on. The size should be the one Build was given, since covers were judged against it.
  Mat4 pixelsToClip = glm::ortho(0.0f, static_cast<float>(widthPx), 0.0f,
                                 static_cast<float>(heightPx), -1.0f, 1.0f);
  return Draw(_screen, pixelsToClip, false);
}

int UiRenderer::Draw(const UiBatch& batch, const Mat4& transform, bool depthTest) {
  const auto& vertices = batch.Vertices();
  // An empty batch touches no GL state and counts as no draw call.
  if (vertices.empty()) return 0;
  UploadStream(_buffer, _bufferBytes, vertices.data(), vertices.size() * sizeof(UiVertex));

  if (depthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  // Depth is tested in the world but not written, so the transparent parts of a glyph's quad
  // cannot hide what is drawn after it.
  glDepthMask(GL_FALSE);
  // Clockwise pies and mirrored rectangles wind the other way and would vanish with culling on.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage builds up in the target: 0.5 over 0.5 gives 0.75,
  // where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  _program.Use();
  glUniformMatrix4fv(_transform, 1, GL_FALSE, glm::value_ptr(transform));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _sprites->Texture());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, _fonts.Texture());
  glBindVertexArray(_vao);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  glBindVertexArray(0);
  // Unit 0, blending and depth writes are put back for later passes; the depth test and face
  // culling stay as set above.
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  return 1;
}

}  // namespace soulroad::render
