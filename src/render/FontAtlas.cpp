#include "render/FontAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace soulroad::render {

float GlyphRasterizer::Advance(char32_t c, int pixelSize) {
  GlyphBitmap bitmap;
  return Rasterize(c, pixelSize, bitmap) ? bitmap.advance : 0;
}

FontAtlas::~FontAtlas() {
  if (_texture) glDeleteTextures(1, &_texture);
}

void FontAtlas::Init(GlyphRasterizer* rasterizer) {
  _rasterizer = rasterizer;
  if (_rasterizer) _reference = _rasterizer->LineMetrics(kReferenceSize);
  glGenTextures(1, &_texture);
  glBindTexture(GL_TEXTURE_2D, _texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Zeroed pages from the system, touched only as glyphs land: much of the atlas stays unused
  // for a long while, and writing all of it would cost start-up milliseconds. The texture
  // starts undefined for the same reason: whole rows, pads included, reach it before any
  // quad samples them.
  _height = kStartHeight;
  _pixels.reset(static_cast<uint8_t*>(std::calloc(kAtlasWidth, static_cast<size_t>(_height))));
  if (!_pixels) _rasterizer = nullptr;  // no memory for the atlas: text stays undrawn
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasWidth, _height, 0, GL_RED, GL_UNSIGNED_BYTE,
               nullptr);
  _dirtyBegin = _height;
  _dirtyEnd = 0;
}

bool FontAtlas::Grow() {
  if (!_rasterizer || _height >= kMaxHeight) return false;
  const int height = std::min(kMaxHeight, _height + kGrowthRows);
  auto* pixels = static_cast<uint8_t*>(std::calloc(kAtlasWidth, static_cast<size_t>(height)));
  if (!pixels) return false;
  // The rows in use move over; the texture is made anew at the new height (undefined, like the
  // first) and gets them back with the next upload, before any quad samples it.
  const int used = std::min(_height, _shelfY + _shelfHeight + 1);
  std::copy_n(_pixels.get(), static_cast<size_t>(used) * kAtlasWidth, pixels);
  _pixels.reset(pixels);
  glBindTexture(GL_TEXTURE_2D, _texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasWidth, height, 0, GL_RED, GL_UNSIGNED_BYTE,
               nullptr);
  _dirtyBegin = 0;
  _dirtyEnd = std::max(_dirtyEnd, used);
  // Texel rows stay where they were: each v is made anew from its row (read back exactly from
  // the old v, the rows being far fewer than a float's mantissa holds) over the new height.
  const float oldHeight = static_cast<float>(_height), invV = 1.0f / static_cast<float>(height);
  for (auto& entry : _glyphs) {
    AtlasGlyph& glyph = entry.second;
    if (glyph.empty) continue;
    const float top = static_cast<float>(std::lround(glyph.uvMax.y * oldHeight));
    glyph.uvMax.y = top * invV;
    glyph.uvMin.y = (top + glyph.size.y) * invV;
  }
  _height = height;
  _overflowed = false;
  ++_growths;
  return true;
}

void FontAtlas::Reset() {
  // Starts over empty: every glyph is drawn again as it is needed. Only the rows in use are
  // cleared, and they reach the texture with the next upload.
  const int used = std::min(_height, _shelfY + _shelfHeight + 1);
  std::fill_n(_pixels.get(), static_cast<size_t>(used) * kAtlasWidth, uint8_t{0});
  _dirtyBegin = std::min(_dirtyBegin, 0);
  _dirtyEnd = std::max(_dirtyEnd, used);
  _glyphs.clear();
  _shelfX = _shelfY = _shelfHeight = 0;
}

void FontAtlas::Upload() {
  if (_dirtyEnd <= _dirtyBegin) return;
  glBindTexture(GL_TEXTURE_2D, _texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, _dirtyBegin, kAtlasWidth, _dirtyEnd - _dirtyBegin, GL_RED,
                  GL_UNSIGNED_BYTE,
                  _pixels.get() + static_cast<size_t>(_dirtyBegin) * kAtlasWidth);
  _dirtyBegin = _height;
  _dirtyEnd = 0;
}

int FontAtlas::BucketSize(float pixelSize) {
  // Rounding lets nearby sizes share glyphs: 13.4 becomes 13, while 3 is raised to 6 and 500
  // lowered to 200.
  return std::clamp(static_cast<int>(std::lround(pixelSize)), 6, 200);
}

int FontAtlas::WorldBucket(float pixelSize) {
  // Sizes a third of an octave apart: the nearest on a log scale is within a sixth of one.
  const float octaves = std::log2(std::max(pixelSize, 1.0f) / kWorldSizes[0]);
  const int step = static_cast<int>(std::lround(octaves * 3));
  constexpr int kCount = static_cast<int>(std::size(kWorldSizes));
  return kWorldSizes[std::clamp(step, 0, kCount - 1)];
}

bool FontAtlas::Pack(int w, int h, int& x, int& y) {
  constexpr int kPad = 1;  // keeps linear filtering from reaching a neighbour
  int shelfX = _shelfX, shelfY = _shelfY, shelfHeight = _shelfHeight;
  if (shelfX + w + kPad > kAtlasWidth) {
    shelfY += shelfHeight + kPad;
    shelfX = 0;
    shelfHeight = 0;
  }
  // A glyph that does not fit leaves the shelves as they were, so a smaller one still may.
  if (shelfY + h + kPad > _height || w + kPad > kAtlasWidth) return false;
  x = shelfX;
  y = shelfY;
  _shelfX = shelfX + w + kPad;
  _shelfY = shelfY;
  _shelfHeight = std::max(shelfHeight, h);
  return true;
}

const AtlasGlyph* FontAtlas::Add(const Key& key, bool mayGrow) {
  AtlasGlyph glyph;
  ++_rasterizations;
  if (_rasterizer->Rasterize(key.c, key.size, _scratch) && _scratch.width > 0 &&
      _scratch.height > 0) {
    int x = 0, y = 0;
    if (!Pack(_scratch.width, _scratch.height, x, y) &&
        !(mayGrow && Grow() && Pack(_scratch.width, _scratch.height, x, y)))
      return nullptr;
    for (int row = 0; row < _scratch.height; ++row)
      std::copy_n(_scratch.coverage.begin() + static_cast<std::ptrdiff_t>(row * _scratch.width),
                  _scratch.width,
                  _pixels.get() + static_cast<std::ptrdiff_t>((y + row) * kAtlasWidth + x));
    // With the empty row under it, which filtering reaches at the glyph's edge.
    _dirtyBegin = std::min(_dirtyBegin, y);
    _dirtyEnd = std::min(_height, std::max(_dirtyEnd, y + _scratch.height + 1));
    // Bitmap rows are top-down and were stored from row y upwards, so v grows downwards.
    const float invU = 1.0f / kAtlasWidth, invV = 1.0f / static_cast<float>(_height);
    glyph.uvMin = {static_cast<float>(x) * invU, static_cast<float>(y + _scratch.height) * invV};
    glyph.uvMax = {static_cast<float>(x + _scratch.width) * invU, static_cast<float>(y) * invV};
    glyph.size = {static_cast<float>(_scratch.width), static_cast<float>(_scratch.height)};
    glyph.offset = {static_cast<float>(_scratch.left),
                    static_cast<float>(_scratch.top - _scratch.height)};
    glyph.empty = false;
  }
  return &_glyphs.emplace(key, glyph).first->second;
}

const AtlasGlyph& FontAtlas::Glyph(char32_t c, int pixelSize) {
  if (!_rasterizer) return _none;
  Key key{c, pixelSize};
  if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
  if (const AtlasGlyph* added = Add(key, false)) {
    ++_onDemand;
    return *added;
  }
  // No room: the caller grows or empties the atlas before it draws and asks again.
  _overflowed = true;
  return _none;
}

void FontAtlas::Evict() {
  Reset();
  _planned.clear();
  _plannedNext = _plannedSorted = 0;
  _overflowed = false;
  _onDemand = 0;
  ++_evictions;
}

void FontAtlas::Plan(char32_t c, int pixelSize) {
  if (_rasterizer) _planned.push_back({c, pixelSize});
}

bool FontAtlas::BakePlanned(int budget) {
  if (_plannedSorted < _planned.size()) {
    // By size, so each shelf fills with glyphs of one height instead of the tallest one's
    // shelf holding small ones: the plan packs into a fraction of the rows.
    std::stable_sort(_planned.begin() + static_cast<std::ptrdiff_t>(_plannedNext), _planned.end(),
                     [](const Key& a, const Key& b) { return a.size < b.size; });
    _plannedSorted = _planned.size();
  }
  bool fits = true;
  while (budget > 0 && _plannedNext < _planned.size()) {
    const Key key = _planned[_plannedNext];
    if (_glyphs.count(key)) {
      ++_plannedNext;
      continue;
    }
    if (!Add(key, true)) {
      // Full at its full height. Glyphs drawn on demand may be what fills it (text sizes long gone): emptying makes
      // room. Else more is planned than fits, and the rest is drawn on demand.
      fits = _onDemand == 0;
      _plannedNext = _planned.size();
      break;
    }
    ++_plannedNext;
    --budget;
  }
  if (_plannedNext == _planned.size()) {
    _planned.clear();  // keeps the storage for the next plan
    _plannedNext = _plannedSorted = 0;
  }
  return fits;
}

FontLineMetrics FontAtlas::LineMetricsAt(float pixelSize) {
  float k = pixelSize / kReferenceSize;
  return {_reference.ascent * k, _reference.descent * k, _reference.lineSkip * k};
}

float FontAtlas::Advance(char32_t c, float fontSize) {
  if (!_rasterizer) return TextMetrics::Advance(c, fontSize);
  auto it = _advances.find(c);
  if (it == _advances.end())
    it = _advances.emplace(c, _rasterizer->Advance(c, kReferenceSize)).first;
  return it->second * fontSize / kReferenceSize;
}

float FontAtlas::SpriteAdvance(int /*sprite*/, float fontSize) { return fontSize * 1.05f; }

float FontAtlas::LineHeight(float fontSize) {
  if (!_rasterizer) return TextMetrics::LineHeight(fontSize);
  return _reference.lineSkip * fontSize / kReferenceSize;
}

}  // namespace soulroad::render
