#pragma once
// The interface's built-in pictures, drawn procedurally into one RGBA texture at start-up:
// "coin" (gold disc with a rim) and "coin_shine1" to "coin_shine3" (the frames of a glint
// passing over it), "circle", "rounded" (a panel with round corners, drawn nine-sliced),
// "hand", "heart", "arrow" (pointing up), "ring" (fading round its turn, for a spinner), "glow"
// (a soft round light), "vignette" (clear in the middle, opaque at the edges), "plus" and
// "minus" (the signs of a gain and a loss), "icon_follower", "icon_power" and "icon_merge" (the
// upgrade buttons' pictures), "shine" (a soft upright band of light), "star", and a plain white
// cell that any other sprite name falls back to.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/InternedName.h"
#include "engine/core/MathUtil.h"
#include "render/GlHeaders.h"

namespace soulroad::render {

/// Where a sprite lies in the atlas.
struct SpriteRegion {
  /// UV corners (bottom-left, top-right), already inset half a texel.
  platform::Vec2 uvMin{0}, uvMax{0};
  /// Corner size that stays unstretched when the sprite is nine-sliced, as a fraction of the
  /// cell (0 for sprites that simply stretch).
  float border = 0;
  /// Size in atlas pixels of the cell, for nine-slice corners.
  float cellPixels = 0;
};

/// CPU pixels of the atlas plus each sprite's region; uploaded by SpriteAtlas.
class SpriteAtlasImage {
 public:
  struct Deferred {};
  /// Draws every built-in sprite.
  SpriteAtlasImage();
  /// Lays out the cells and leaves them blank, for PaintRows to draw a few rows at a time.
  explicit SpriteAtlasImage(Deferred);
  /// Draws the next rows not drawn yet (a millisecond or so); true once all are drawn.
  bool PaintRows();
  int Width() const { return _width; }
  int Height() const { return _height; }
  /// RGBA8, rows bottom-up (GL order).
  const std::vector<uint8_t>& Pixels() const { return _pixels; }
  /// The named sprite, or the plain white cell for any other name.
  const SpriteRegion& Find(const platform::InternedName& name) const;
  /// The plain white cell.
  const SpriteRegion& White() const { return _regions[0]; }

 private:
  static constexpr int kCell = 64;
  static constexpr int kColumns = 4, kRows = 5;
  std::vector<uint8_t> _pixels;
  static constexpr int kBandRows = 8;  // rows of a cell PaintRows draws
  int _painted = 0;                    // bands drawn so far, cell by cell
  int _width = kCell * kColumns, _height = kCell * kRows;
  SpriteRegion _regions[kColumns * kRows];
};

/// The atlas on the GPU.
class SpriteAtlas {
 public:
  /// Draws the pictures now (on any thread: no context needed).
  SpriteAtlas() = default;
  /// Leaves the drawing to PaintStep and Init.
  explicit SpriteAtlas(SpriteAtlasImage::Deferred later) : _image(later) {}
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;
  ~SpriteAtlas();

  /// Draws a few more rows of the pictures, so a front end can spread the drawing over several
  /// tasks before Init; true once all are drawn.
  bool PaintStep() { return _image.PaintRows(); }
  /// Draws what is left, uploads the pictures; needs a current context.
  void Init();
  GLuint Texture() const { return _texture; }
  const SpriteRegion& Find(const platform::InternedName& name) const { return _image.Find(name); }
  const SpriteRegion& White() const { return _image.White(); }

 private:
  SpriteAtlasImage _image;
  GLuint _texture = 0;
};

}  // namespace soulroad::render
