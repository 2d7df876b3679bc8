#pragma once
// Text for the interface: glyphs rasterised by a GlyphRasterizer (the front end's TrueType
// renderer) into one single-channel atlas texture, cached by character and pixel size. Glyphs
// planned ahead (Plan) are baked a few a frame (BakePlanned); any other is rasterised when first
// drawn. New glyphs go into a copy of the atlas in memory and reach the texture in one upload a
// frame (Upload), so a frame with new text touches the texture once, not once a glyph.
// The atlas starts half as tall as wide and grows a quarter of its width at a time, up to
// square, only when the glyphs need it (the game's baked glyphs take about 1100 rows on a
// 540x960 screen and 1300 on a 1080x1920 one). A glyph that finds no room never moves or clears others under quads already
// made: Glyph reports the overflow and the caller grows the atlas (Grow) or, at its full height,
// empties it (Evict) between two builds of the frame, so no quad of a frame points at moved or
// cleared texels.
// It also serves the interface's TextMetrics, scaled linearly from one reference size, so the
// layout the labels hit-test is the layout drawn.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/ui/TextLayout.h"
#include "render/GlHeaders.h"

namespace soulroad::render {

/// Coverage bitmap of one glyph, rows top-down.
struct GlyphBitmap {
  int width = 0, height = 0;
  /// Left edge from the pen position and top edge above the baseline, in pixels.
  int left = 0, top = 0;
  /// Pen advance in pixels.
  float advance = 0;
  std::vector<uint8_t> coverage;
};

/// Vertical metrics of a font at one pixel size.
struct FontLineMetrics {
  float ascent = 0;   // above the baseline
  float descent = 0;  // below the baseline (positive)
  float lineSkip = 0;
};

/// Turns characters into coverage bitmaps (TrueTypeFont in every front end).
class GlyphRasterizer {
 public:
  virtual ~GlyphRasterizer() = default;
  /// Draws one character at `pixelSize` pixels per em; false when the font lacks it.
  virtual bool Rasterize(char32_t c, int pixelSize, GlyphBitmap& out) = 0;
  /// The font's vertical metrics at `pixelSize`.
  virtual FontLineMetrics LineMetrics(int pixelSize) = 0;
  /// Pen advance of `c` at `pixelSize` in pixels (0 when the font lacks it), by default from a
  /// rasterisation; a font that can read it without drawing overrides this.
  virtual float Advance(char32_t c, int pixelSize);
};

/// A glyph in the atlas.
struct AtlasGlyph {
  platform::Vec2 uvMin{0}, uvMax{0};
  /// Bitmap size and offset from the pen on the baseline, in pixels at the cached size (y up).
  platform::Vec2 size{0}, offset{0};
  bool empty = true;
};

class FontAtlas final : public platform::TextMetrics {
 public:
  /// Pixel size the metrics are measured at and scaled from.
  static constexpr int kReferenceSize = 64;

  FontAtlas() = default;
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;
  ~FontAtlas() override;

  /// Creates the texture; `rasterizer` (not owned) may be null, leaving text undrawn.
  void Init(GlyphRasterizer* rasterizer);
  bool HasFont() const { return _rasterizer != nullptr; }
  GLuint Texture() const { return _texture; }

  /// The glyph of `c` at `pixelSize`, rasterised on first use. Its pixels are in the texture
  /// after the next Upload. When the atlas has no room left it returns an empty glyph and
  /// Overflowed() turns true; nothing already placed moves or clears.
  const AtlasGlyph& Glyph(char32_t c, int pixelSize);
  /// Whether a glyph found no room since the last Grow or Evict.
  bool Overflowed() const { return _overflowed; }
  /// Makes the atlas kGrowthRows taller, keeping every glyph (their v coordinates change), for a caller
  /// that has no quads pointing into it. False at the full height (or out of memory).
  bool Grow();
  /// Empties the atlas (and the plan), for a caller that has no quads pointing into it.
  void Evict();
  /// Queues `c` at `pixelSize` to be baked ahead of its first use.
  void Plan(char32_t c, int pixelSize);
  /// Bakes up to `budget` planned glyphs, growing the atlas as they need (so it is called before
  /// the frame's quads are made). False when one found no room at the full height while glyphs
  /// drawn on demand take part of the atlas: the caller empties it (before the frame's quads)
  /// and plans again. A plan that alone outgrows the atlas drops the rest, which is drawn on
  /// demand.
  bool BakePlanned(int budget);
  /// Glyph bitmaps drawn into the atlas so far (baked or on demand).
  uint64_t Rasterizations() const { return _rasterizations; }
  /// Times the atlas was emptied because it was full.
  int Evictions() const { return _evictions; }
  /// Copies the rows changed since the last upload into the texture, in one call.
  void Upload();
  /// Line metrics at a pixel size, scaled from the reference size.
  FontLineMetrics LineMetricsAt(float pixelSize);
  /// The raster size for text shown at `pixelSize` pixels on the screen: the whole pixel size,
  /// so text at rest is drawn texel for pixel.
  static int BucketSize(float pixelSize);
  /// The raster sizes of text in the world, which every distance scales: steps of a third of
  /// an octave, so the quads stretch at most 12% either way and the few sizes can be baked.
  static constexpr int kWorldSizes[] = {8,  10, 13, 16,  20,  25,  32, 40,
                                        50, 64, 80, 101, 128, 161, 200};
  /// The world raster size nearest to `pixelSize` on a log scale.
  static int WorldBucket(float pixelSize);
  /// Width of the atlas texture in texels, and its height at the start and at most.
  static constexpr int kAtlasWidth = 2048;
  static constexpr int kStartHeight = 1024;
  static constexpr int kMaxHeight = 2048;
  /// Rows a growth adds.
  static constexpr int kGrowthRows = 256;
  /// The atlas texture's height now.
  int Height() const { return _height; }
  /// Rows the shelves take so far.
  int RowsInUse() const { return std::min(_height, _shelfY + _shelfHeight + 1); }
  /// Times the atlas grew.
  int Growths() const { return _growths; }
  /// The atlas's copy in memory (rows as in the texture), for tests that look at what a quad
  /// samples.
  uint8_t Texel(int x, int y) const {
    return _pixels[static_cast<size_t>(y) * kAtlasWidth + static_cast<size_t>(x)];
  }

  // TextMetrics, in canvas units for a font size in canvas units.
  float Advance(char32_t c, float fontSize) override;
  float SpriteAdvance(int sprite, float fontSize) override;
  float LineHeight(float fontSize) override;

 private:
  struct Key {
    char32_t c;
    int size;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return (static_cast<size_t>(k.c) << 8) ^ k.size; }
  };
  bool Pack(int w, int h, int& x, int& y);
  /// Rasterises, places and caches a glyph not yet cached, growing the atlas for it if
  /// `mayGrow`; null (nothing cached) when it found no room.
  const AtlasGlyph* Add(const Key& key, bool mayGrow);
  void Reset();

  GlyphRasterizer* _rasterizer = nullptr;
  GLuint _texture = 0;
  struct FreeBytes {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t[], FreeBytes> _pixels;  // the atlas, rows as in the texture
  int _height = kStartHeight;
  int _dirtyBegin = 0, _dirtyEnd = 0;             // rows written since the last upload
  std::unordered_map<Key, AtlasGlyph, KeyHash> _glyphs;
  std::unordered_map<char32_t, float> _advances;  // at the reference size
  FontLineMetrics _reference;
  GlyphBitmap _scratch;
  AtlasGlyph _none;
  int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
  std::vector<Key> _planned;  // to bake, in order; _plannedNext is the first not yet tried
  size_t _plannedNext = 0;
  size_t _plannedSorted = 0;  // the plan up to here is in baking order
  bool _overflowed = false;
  int _onDemand = 0;  // glyphs added by Glyph since the last Evict
  uint64_t _rasterizations = 0;
  int _evictions = 0;
  int _growths = 0;
};

}  // namespace soulroad::render
