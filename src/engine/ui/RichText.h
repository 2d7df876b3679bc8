#pragma once
// Rich text as the labels read it. Tags understood: <sprite=N> (also <sprite index=N>) for an
// inline sprite of the label's sprite set, <link="id">...</link> (also <link=id>) for a
// clickable span, <color=#rrggbb[aa]> / <#rrggbb> ... </color> for a coloured span, and <br>
// for a line break. Any other tag (<b>, <size=40>...) is dropped; a '<' that does not open a
// well-formed tag stays as text. An unclosed link or colour runs to the end of the text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathUtil.h"

namespace platform {

/// Stands for an inline sprite in plain text (U+FFFC, the object replacement character).
inline constexpr std::string_view kSpritePlaceholder = "\xEF\xBF\xBC";
inline constexpr char32_t kSpriteCodePoint = 0xFFFC;

/// A stretch of text (or one inline sprite) with the same link and colour.
struct TextRun {
  enum class Kind : uint8_t { Text, Sprite };
  /// Text, or one inline sprite.
  Kind kind = Kind::Text;
  /// Byte range in the plain text; a sprite covers its placeholder.
  int start = 0;
  int length = 0;
  /// Index in the label's sprite set for a sprite run, else -1.
  int sprite = -1;
  /// Index of the link this run belongs to, or -1.
  int link = -1;
  /// When set, `color` replaces the label's colour for this run.
  bool hasColor = false;
  Vec4 color{1};
};

/// The parsed form of a rich string.
struct RichText {
  /// The text without tags, sprites as kSpritePlaceholder.
  std::string plain;
  /// Runs in text order.
  std::vector<TextRun> runs;
  /// Id of each link, by link index.
  std::vector<std::string> linkIds;

  /// The plain text a run covers.
  std::string_view TextOf(const TextRun& run) const {
    return std::string_view(plain).substr(static_cast<size_t>(run.start),
                                          static_cast<size_t>(run.length));
  }
};

/// Parses `source` into `out`, reusing out's storage.
void ParseRichText(std::string_view source, RichText& out);

/// Decodes the UTF-8 code point at byte `i` and moves past it; a broken byte reads U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& i);

}  // namespace platform
