#pragma once
// Draws the interface. Screen canvases go over the finished 3D image, every root canvas in draw
// order. Canvases placed in the world (labels over characters) go into the 3D scene, far to
// near, hidden by what stands in front of them. Each canvas is walked depth first in sibling
// order, images before the label on the same object, and group alphas multiply down the tree.
// Each of the two kinds goes out as one draw call.
// Glyphs come from the font atlas at a raster size per label: a screen label's size at rest (its
// canvas's scale, so a label zoomed by a tween stretches its quads instead of asking for new
// glyphs every frame), a world label's nearest world size. The glyphs every enabled canvas's
// labels may show are planned once the canvases or the screen change and baked a few a frame. A
// plain opaque image over the whole screen hides everything drawn before it: the frame starts from
// its colour instead (see CoversScreen).
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/scene/Engine.h"
#include "render/FontAtlas.h"
#include "render/FrameView.h"
#include "render/ShaderProgram.h"
#include "render/SpriteAtlas.h"
#include "render/UiBatch.h"

namespace platform {
class Canvas;
class EventSystem;
class TextLabel;
class Image;
}  // namespace platform

namespace soulroad::render {

class UiRenderer {
 public:
  UiRenderer() = default;
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;
  ~UiRenderer();

  /// Builds the program and the glyph atlas; false with the compiler's message on failure.
  /// `sprites` (not owned) must outlive this.
  bool Init(const SpriteAtlas& sprites, GlyphRasterizer* glyphs, std::string* error);
  /// Builds this frame's screen interface for a screen of this size, and with a view its world
  /// canvases too (no drawing yet; new glyphs upload to the atlas).
  void Build(platform::Engine& engine, const FrameView* view, int widthPx, int heightPx);
  /// Whether a plain opaque image covers the whole screen this frame. Nothing drawn before it
  /// shows, so the screen batch holds only what lies above it, and the frame need not draw the
  /// world: clearing to CoverColor() gives the same pixels.
  bool CoversScreen() const { return _covered; }
  const platform::Vec4& CoverColor() const { return _coverColor; }
  /// Draws the world canvases into the bound 3D target; returns the draw calls made.
  int DrawWorld(const FrameView& view);
  /// Draws the screen interface over what is bound; returns the draw calls made.
  int DrawScreen(int widthPx, int heightPx);

  FontAtlas& Fonts() { return _fonts; }
  const UiBatch& ScreenBatch() const { return _screen; }
  const UiBatch& WorldBatch() const { return _world; }

 private:
  void BuildBatches(platform::EventSystem& events, const FrameView* view);
  void PlanGlyphs(const platform::EventSystem& events);
  void EvictGlyphs(const platform::EventSystem& events);
  void PlanObject(const platform::SceneObject& object, bool world, float pixelsPerUnit);
  void Walk(platform::SceneObject& object, float alpha, UiBatch& batch);
  void AddImage(const platform::Image& image, const platform::Mat4& toTarget, float alpha,
                UiBatch& batch);
  void AddLabel(const platform::TextLabel& label, const platform::Mat4& toTarget, float alpha,
                UiBatch& batch);
  bool Covers(const platform::Image& image, const platform::Mat4& toTarget, float alpha,
              platform::Vec4& color) const;
  int Draw(const UiBatch& batch, const platform::Mat4& transform, bool depthTest);

  ShaderProgram _program;
  GLint _transform = -1;
  const SpriteAtlas* _sprites = nullptr;
  FontAtlas _fonts;
  UiBatch _screen, _world;
  const FrameView* _view = nullptr;  // set while world canvases are walked
  float _restPixelsPerUnit = 1;      // the scale of the screen canvas being walked
  int _widthPx = 0, _heightPx = 0;
  bool _covered = false;
  platform::Vec4 _coverColor{0, 0, 0, 1};
  std::vector<platform::Canvas*> _canvases;
  struct Placed {
    float depth;
    int index;
  };
  std::vector<Placed> _worldOrder;
  // What has been planned into the atlas: world characters (at every world size) and screen
  // characters by raster size (size << 32 | character); and when, and for which screen.
  std::unordered_set<char32_t> _worldPlanned;
  std::unordered_set<uint64_t> _screenPlanned;
  unsigned _plannedCanvases = ~0u;  // EventSystem::CanvasesEnabled() when planned
  int _plannedWidth = -1, _plannedHeight = -1;
  bool _builtBefore = false;
  GLuint _vao = 0, _buffer = 0;
  size_t _bufferBytes = 0;
};

}  // namespace soulroad::render
