#pragma once
// Draws the screen-space interface over the 3D image: every root canvas in draw order, each
// walked depth first in sibling order, images before the label on the same object. Group
// alphas multiply down the tree. The whole interface goes out as one draw call.
#include <vector>

#include "platform/Engine.h"
#include "render/FontAtlas.h"
#include "render/ShaderProgram.h"
#include "render/SpriteAtlas.h"
#include "render/UiBatch.h"

namespace platform {
class Canvas;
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
  /// Builds this frame's interface into the batch (no GL drawing yet; glyphs may upload).
  void Build(platform::Engine& engine);
  /// Draws the batch over whatever is bound, blending; returns the draw calls made.
  int Draw(int widthPx, int heightPx);

  FontAtlas& Fonts() { return _fonts; }
  const UiBatch& Batch() const { return _batch; }

 private:
  void Walk(platform::SceneObject& object, float alpha);
  void AddImage(const platform::Image& image, const platform::Mat4& toScreen, float alpha);
  void AddLabel(const platform::TextLabel& label, const platform::Mat4& toScreen, float alpha);

  ShaderProgram _program;
  GLint _screenSize = -1;
  const SpriteAtlas* _sprites = nullptr;
  FontAtlas _fonts;
  UiBatch _batch;
  std::vector<platform::Canvas*> _canvases;
  GLuint _vao = 0, _buffer = 0;
  size_t _bufferBytes = 0;
};

}  // namespace soulroad::render
