#pragma once
// The interface font: a TrueType file rasterised with stb_truetype, one glyph at a time, for the
// glyph atlas. Every front end uses it: the desktop reads the file from disk, the web build gets
// the same file's bytes from the page, so text looks and measures alike everywhere.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/FontAtlas.h"

namespace soulroad::render {

/// DejaVu Sans Bold, as Debian installs it; the regular face when bold is missing. The web
/// build ships the bold file beside its page.
inline constexpr const char* kDefaultFontPath =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
inline constexpr const char* kFallbackFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class TrueTypeFont final : public GlyphRasterizer {
 public:
  TrueTypeFont();
  TrueTypeFont(const TrueTypeFont&) = delete;
  TrueTypeFont& operator=(const TrueTypeFont&) = delete;
  ~TrueTypeFont() override;

  /// Takes the bytes of a TrueType file; false with a reason when they hold no usable font.
  bool Load(std::vector<uint8_t> bytes, std::string* error);
  /// Loads the first of the files that reads as a font; false with a reason when none does.
  bool Open(std::string* error, const char* path = kDefaultFontPath,
            const char* fallback = kFallbackFontPath);
  bool Loaded() const { return _loaded; }

  bool Rasterize(char32_t c, int pixelSize, GlyphBitmap& out) override;
  FontLineMetrics LineMetrics(int pixelSize) override;
  /// Read from the font's metrics, without drawing the glyph.
  float Advance(char32_t c, int pixelSize) override;

 private:
  struct Info;
  std::vector<uint8_t> _bytes;  // stb_truetype reads the file in place
  std::unique_ptr<Info> _info;
  bool _loaded = false;
};

}  // namespace soulroad::render
