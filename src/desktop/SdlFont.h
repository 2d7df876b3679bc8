#pragma once
// The interface font: a TrueType file drawn through SDL2_ttf, one glyph at a time, for the
// renderer's glyph atlas.
#include <string>

#include "render/FontAtlas.h"

typedef struct _TTF_Font TTF_Font;

namespace soulroad::desktop {

/// DejaVu Sans Bold, as Debian installs it; the regular face when bold is missing.
inline constexpr const char* kDefaultFontPath =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kFallbackFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class SdlFont final : public render::GlyphRasterizer {
 public:
  SdlFont() = default;
  SdlFont(const SdlFont&) = delete;
  SdlFont& operator=(const SdlFont&) = delete;
  ~SdlFont() override;

  /// Opens the first of the files that loads; false with a reason when none does.
  bool Open(std::string* error, const char* path = kDefaultFontPath,
            const char* fallback = kFallbackFontPath);

  bool Rasterize(char32_t c, int pixelSize, render::GlyphBitmap& out) override;
  render::FontLineMetrics LineMetrics(int pixelSize) override;

 private:
  bool UseSize(int pixelSize);

  TTF_Font* _font = nullptr;
  int _size = 0;
  bool _started = false;
};

}  // namespace soulroad::desktop
