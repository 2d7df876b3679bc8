#include "render/FontAtlas.h"

#include <algorithm>
#include <cmath>

namespace soulroad::render {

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
  Reset();
}

void FontAtlas::Reset() {
  // Starts over with an empty (zeroed) texture: every glyph is drawn again as it is needed.
  std::vector<uint8_t> zeros(static_cast<size_t>(kAtlasSize * kAtlasSize), 0);
  glBindTexture(GL_TEXTURE_2D, _texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
               zeros.data());
  _glyphs.clear();
  _shelfX = _shelfY = _shelfHeight = 0;
}

int FontAtlas::BucketSize(float pixelSize) {
  return std::clamp(static_cast<int>(std::lround(pixelSize)), 6, 200);
}

bool FontAtlas::Pack(int w, int h, int& x, int& y) {
  constexpr int kPad = 1;  // keeps linear filtering from reaching a neighbour
  if (_shelfX + w + kPad > kAtlasSize) {
    _shelfY += _shelfHeight + kPad;
    _shelfX = 0;
    _shelfHeight = 0;
  }
  if (_shelfY + h + kPad > kAtlasSize || w + kPad > kAtlasSize) return false;
  x = _shelfX;
  y = _shelfY;
  _shelfX += w + kPad;
  _shelfHeight = std::max(_shelfHeight, h);
  return true;
}

const AtlasGlyph& FontAtlas::Glyph(char32_t c, int pixelSize) {
  if (!_rasterizer) return _none;
  Key key{c, pixelSize};
  if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
  AtlasGlyph glyph;
  if (_rasterizer->Rasterize(c, pixelSize, _scratch) && _scratch.width > 0 && _scratch.height > 0) {
    int x = 0, y = 0;
    if (!Pack(_scratch.width, _scratch.height, x, y)) {
      // A full atlas means the text sizes changed a lot; start over rather than fail.
      Reset();
      if (!Pack(_scratch.width, _scratch.height, x, y)) return _none;
    }
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, _scratch.width, _scratch.height, GL_RED,
                    GL_UNSIGNED_BYTE, _scratch.coverage.data());
    // Bitmap rows are top-down and were stored from row y upwards, so v grows downwards.
    float inv = 1.0f / kAtlasSize;
    glyph.uvMin = {static_cast<float>(x) * inv, static_cast<float>(y + _scratch.height) * inv};
    glyph.uvMax = {static_cast<float>(x + _scratch.width) * inv, static_cast<float>(y) * inv};
    glyph.size = {static_cast<float>(_scratch.width), static_cast<float>(_scratch.height)};
    glyph.offset = {static_cast<float>(_scratch.left),
                    static_cast<float>(_scratch.top - _scratch.height)};
    glyph.empty = false;
  }
  return _glyphs.emplace(key, glyph).first->second;
}

FontLineMetrics FontAtlas::LineMetricsAt(float pixelSize) {
  float k = pixelSize / kReferenceSize;
  return {_reference.ascent * k, _reference.descent * k, _reference.lineSkip * k};
}

float FontAtlas::Advance(char32_t c, float fontSize) {
  if (!_rasterizer) return TextMetrics::Advance(c, fontSize);
  auto it = _advances.find(c);
  if (it == _advances.end()) {
    float advance = 0;
    if (_rasterizer->Rasterize(c, kReferenceSize, _scratch)) advance = _scratch.advance;
    it = _advances.emplace(c, advance).first;
  }
  return it->second * fontSize / kReferenceSize;
}

float FontAtlas::SpriteAdvance(int /*sprite*/, float fontSize) { return fontSize * 1.05f; }

float FontAtlas::LineHeight(float fontSize) {
  if (!_rasterizer) return TextMetrics::LineHeight(fontSize);
  return _reference.lineSkip * fontSize / kReferenceSize;
}

}  // namespace soulroad::render
