#pragma once
// The interface as one stream of triangles: images (plain, sprite, nine-sliced, filled
// horizontally, vertically or as a pie), glyphs and inline sprites. Positions are screen pixels
// for screen canvases and world units for canvases placed in the world. Built on the CPU each
// frame into reused storage and drawn with a single call.
#include <cstdint>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/ui/Image.h"
#include "render/SpriteAtlas.h"

namespace soulroad::render {

/// How a UI vertex is coloured.
enum class UiMode : uint8_t { Plain = 0, Sprite = 1, Glyph = 2, SpriteGray = 3 };

/// One interface vertex: position (z 0 on screen), atlas UV, colour (8-bit RGBA) and mode.
struct UiVertex {
  float x, y, z, u, v;
  uint8_t r, g, b, a;
  uint8_t mode, pad0, pad1, pad2;
};

/// A linear colour as the 8-bit RGBA a vertex carries (clamped, rounded).
void ColorBytes(const platform::Vec4& color, uint8_t out[4]);

/// How much of an image shows.
struct UiFill {
  platform::Image::FillMethod method = platform::Image::FillMethod::Horizontal;
  float amount = 1;
  int origin = 0;
  bool clockwise = true;
};

class UiBatch {
 public:
  /// Empties the stream, keeping its storage.
  void Clear() { _vertices.clear(); }
  const std::vector<UiVertex>& Vertices() const { return _vertices; }

  /// An image filling `rect` (local units) placed by `toScreen` (local to pixels or world).
  /// Nine-sliced sprites keep `cornerUnits` local units of corner unstretched.
  void AddImage(const platform::Mat4& toScreen, const platform::Vec2& rectMin,
                const platform::Vec2& rectSize, const SpriteRegion& region, UiMode mode,
                const platform::Vec4& color, const UiFill& fill, float cornerUnits);
  /// A textured quad given by its local corners and UV corners (glyphs, inline sprites).
  void AddQuad(const platform::Mat4& toScreen, platform::Vec2 min, platform::Vec2 max,
               platform::Vec2 uvMin, platform::Vec2 uvMax, UiMode mode,
               const platform::Vec4& color);

 private:
  struct Corner {
    platform::Vec2 local, uv;
  };
  void AddTriangle(const platform::Mat4& toScreen, const Corner& a, const Corner& b,
                   const Corner& c, UiMode mode, const uint8_t rgba[4]);
  void AddPie(const platform::Mat4& toScreen, platform::Vec2 min, platform::Vec2 size,
              const SpriteRegion& region, UiMode mode, const uint8_t rgba[4], const UiFill& fill);

  std::vector<UiVertex> _vertices;
};

}  // namespace soulroad::render
