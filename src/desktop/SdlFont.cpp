/*
 * Supplies glyph images and line metrics from a font file through SDL_ttf. One open font serves
 * every size: Rasterize and LineMetrics first switch it with UseSize, which skips the call when
 * the size is already set. Open must succeed before either gives a useful result; until then
 * glyphs are refused and line metrics are defaults.
 */
#include "desktop/SdlFont.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace soulroad::desktop {

SdlFont::~SdlFont() {
  // The font must be closed before SDL_ttf shuts down.
  if (_font) TTF_CloseFont(_font);
  if (_started) TTF_Quit();
}

bool SdlFont::Open(std::string* error, const char* path, const char* fallback) {
  if (!_started) {
    if (TTF_Init() != 0) {
      if (error) *error = std::string("SDL_ttf could not start: ") + TTF_GetError();
      return false;
    }
    // Remembered even if no font opens, so another try does not start the library twice and the
    // destructor still shuts it down.
    _started = true;
  }
  _size = render::FontAtlas::kReferenceSize;
  for (const char* file : {path, fallback}) {
    if (!file) continue;
    _font = TTF_OpenFont(file, _size);
    if (_font) break;
  }
  if (!_font) {
    if (error) *error = std::string("no interface font: ") + TTF_GetError();
    return false;
  }
  // Light hinting keeps edges crisp while advances stay near proportional to the size, which
  // the layout assumes.
  TTF_SetFontHinting(_font, TTF_HINTING_LIGHT);
  return true;
}

bool SdlFont::UseSize(int pixelSize) {
  if (!_font) return false;
  if (pixelSize == _size) return true;
  if (TTF_SetFontSize(_font, pixelSize) != 0) return false;
  // Changes only once SDL_ttf has accepted the size, so after a failure the next call tries again.
  _size = pixelSize;
  return true;
}

bool SdlFont::Rasterize(char32_t c, int pixelSize, render::GlyphBitmap& out) {
  if (!UseSize(pixelSize) || !TTF_GlyphIsProvided32(_font, static_cast<Uint32>(c))) return false;
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(_font, static_cast<Uint32>(c), &minX, &maxX, &minY, &maxY, &advance) != 0)
    return false;
  out.advance = static_cast<float>(advance);
  out.left = minX;
  out.top = maxY;
  out.width = out.height = 0;
  out.coverage.clear();
  if (maxX <= minX || maxY <= minY) return true;  // a space: advance only

  // Only alpha is read below, so the colour itself does not matter.
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = TTF_RenderGlyph32_Blended(_font, static_cast<Uint32>(c), white);
  if (!surface) return false;
  // In this format alpha is the fourth byte of a pixel on any byte order, which the + 3 in the
  // copy relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return false;
  // The surface spans the font's full height with the baseline at the ascent, and starts at
  // the pen, or at the glyph's left edge when that lies left of the pen.
  const int originX = std::max(0, -minX);
  const int originY = TTF_FontAscent(_font);
  // Cuts the glyph's box out of the surface. With ascent 30, x from -2 to 10 and y from -5 to 20,
  // originX is 2, the columns are 0 to 12 and the rows 10 to 35, giving left -2 and top 20.
  // Clamping keeps the copy inside the surface, and left and top come from the clamped box so that
  // a trimmed glyph keeps its place.
  const int x0 = std::clamp(originX + minX, 0, rgba->w),
            x1 = std::clamp(originX + maxX, 0, rgba->w);
  const int y0 = std::clamp(originY - maxY, 0, rgba->h),
            y1 = std::clamp(originY - minY, 0, rgba->h);
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.left = x0 - originX;
  out.top = originY - y0;
  out.coverage.resize(static_cast<size_t>(std::max(out.width * out.height, 0)));
  SDL_LockSurface(rgba);
  const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
  // Source rows step by pitch, since a surface may pad them; the output rows are packed.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.coverage[static_cast<size_t>(y * out.width + x)] =
          pixels[static_cast<size_t>((y0 + y) * rgba->pitch + (x0 + x) * 4 + 3)];
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

render::FontLineMetrics SdlFont::LineMetrics(int pixelSize) {
  if (!UseSize(pixelSize)) return {};
  // SDL_ttf gives the descent as a negative height below the baseline, so -7 is returned as 7.
  return {static_cast<float>(TTF_FontAscent(_font)), static_cast<float>(-TTF_FontDescent(_font)),
          static_cast<float>(TTF_FontLineSkip(_font))};
}

}  // namespace soulroad::desktop
