/*
 * Turns characters into coverage bitmaps and pixel metrics through stb_truetype. Open reads
 * candidate files and hands their bytes to Load, which sets up the font state the other methods
 * share. Until a Load succeeds, Rasterize returns false and the metrics come back as zero. All
 * sizes go through the same em-based scale, so measured and drawn text agree.
 */
#include "render/TrueTypeFont.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace soulroad::render {

struct TrueTypeFont::Info {
  stbtt_fontinfo font{};
};

TrueTypeFont::TrueTypeFont() : _info(std::make_unique<Info>()) {}

// Defined here, where Info is complete, because unique_ptr must be able to delete it.
TrueTypeFont::~TrueTypeFont() = default;

bool TrueTypeFont::Load(std::vector<uint8_t> bytes, std::string* error) {
  _loaded = false;
  // The bytes move into the member before stbtt_InitFont, since the font info keeps pointing into
  // them; replacing them ends any earlier font, even if this load fails.
  _bytes = std::move(bytes);
  // stb_truetype trusts the tables it is pointed at, so the offset check comes first.
  const int offset = _bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(_bytes.data(), 0) : -1;
  if (offset < 0 || stbtt_InitFont(&_info->font, _bytes.data(), offset) == 0) {
    if (error) *error = "not a TrueType font (" + std::to_string(_bytes.size()) + " bytes)";
    _bytes.clear();
    return false;
  }
  _loaded = true;
  return true;
}

bool TrueTypeFont::Open(std::string* error, const char* path, const char* fallback) {
  std::string reasons;
  for (const char* file : {path, fallback}) {
    if (!file) continue;
    std::ifstream in(file, std::ios::binary);
    std::string why;
    if (!in) {
      why = "cannot be read";
    } else if (Load({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, &why)) {
      return true;
    }
    // Collects one reason per file, joined by "; ", reported only when no file loads.
    reasons += (reasons.empty() ? "" : "; ") + std::string(file) + " " + why;
  }
  if (error) *error = "no interface font: " + reasons;
  return false;
}

bool TrueTypeFont::Rasterize(char32_t c, int pixelSize, GlyphBitmap& out) {
  if (!_loaded || pixelSize <= 0) return false;
  const int glyph = stbtt_FindGlyphIndex(&_info->font, static_cast<int>(c));
  if (glyph == 0) return false;  // the font lacks it
  // The pixel size is the em's height: with 2048 units per em, size 32 gives a scale of 1/64, so
  // an advance of 1280 units becomes 20 pixels.
  const float scale = stbtt_ScaleForMappingEmToPixels(&_info->font, static_cast<float>(pixelSize));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&_info->font, glyph, &advance, &bearing);
  out.advance = static_cast<float>(advance) * scale;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&_info->font, glyph, scale, scale, &x0, &y0, &x1, &y1);
  // stb counts y downwards from the baseline, so the box's top is -y0.
  out.left = x0;
  out.top = -y0;
  out.width = x1 > x0 ? x1 - x0 : 0;
  out.height = y1 > y0 ? y1 - y0 : 0;
  if (out.width == 0 || out.height == 0) {  // a space: advance only
    out.width = out.height = 0;
    out.coverage.clear();
    return true;
  }
  out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  // The stride equals the width, so rows are tightly packed, top row first.
  stbtt_MakeGlyphBitmap(&_info->font, out.coverage.data(), out.width, out.height, out.width, scale,
                        scale, glyph);
  return true;
}

float TrueTypeFont::Advance(char32_t c, int pixelSize) {
  if (!_loaded || pixelSize <= 0) return 0;
  const int glyph = stbtt_FindGlyphIndex(&_info->font, static_cast<int>(c));
  if (glyph == 0) return 0;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&_info->font, glyph, &advance, &bearing);
  return static_cast<float>(advance) *
         stbtt_ScaleForMappingEmToPixels(&_info->font, static_cast<float>(pixelSize));
}

FontLineMetrics TrueTypeFont::LineMetrics(int pixelSize) {
  if (!_loaded || pixelSize <= 0) return {};
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&_info->font, &ascent, &descent, &lineGap);
  const float scale = stbtt_ScaleForMappingEmToPixels(&_info->font, static_cast<float>(pixelSize));
  // stb's descent is negative below the baseline, hence the sign flip: at scale 1/64, ascent 1920,
  // descent -512 and gap 0 give 30, 8 and a line step of 38.
  return {static_cast<float>(ascent) * scale, static_cast<float>(-descent) * scale,
          static_cast<float>(ascent - descent + lineGap) * scale};
}

}  // namespace soulroad::render
