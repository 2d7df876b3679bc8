#pragma once
// Where each character of a rich text goes inside a label's rect. The renderer draws from this
// layout and pointer queries hit-test it, so both agree on every glyph. Character widths come
// from a TextMetrics: an estimate by default, real font metrics once a front end installs them.
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

namespace platform {

/// Character sizes in canvas units for a font size in canvas units.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  /// Horizontal advance of a character.
  virtual float Advance(char32_t c, float fontSize);
  /// Horizontal advance of an inline sprite.
  virtual float SpriteAdvance(int sprite, float fontSize);
  /// Distance from one line to the next.
  virtual float LineHeight(float fontSize);

  /// The metrics in use.
  static TextMetrics& Current();
  /// Installs metrics (not owned, must outlive their use); nullptr restores the estimate.
  static void SetCurrent(TextMetrics* metrics);
  /// Bumped at each SetCurrent, so cached layouts know to redo themselves.
  static unsigned Generation();
};

/// Horizontal placement of each line in the rect.
enum class TextAlignment { Left, Center, Right };
/// Vertical placement of the block of lines in the rect.
enum class VerticalAlignment { Top, Middle, Bottom };

/// One character or sprite placed in the label's local units.
struct PlacedGlyph {
  /// Bottom-left corner of the glyph's box (its line's bottom).
  Vec2 min{0};
  /// Advance by line height.
  Vec2 size{0};
  /// The character; kSpriteCodePoint for a sprite.
  char32_t codePoint = 0;
  /// Index of the run it belongs to.
  int run = -1;
};

struct TextLine {
  /// Range of the line in TextLayout::glyphs.
  int firstGlyph = 0;
  int glyphCount = 0;
  /// Width of the line's content, canvas units.
  float width = 0;
};

struct TextLayout {
  /// Every glyph in text order.
  std::vector<PlacedGlyph> glyphs;
  /// Lines from the top.
  std::vector<TextLine> lines;
  /// Widest line by total line height, canvas units.
  Vec2 size{0};
  /// Em size the glyphs were placed at: the label's, or smaller where the text was shrunk to
  /// fit its rect's width.
  float fontSize = 0;
};

struct TextLayoutSettings {
  /// Em size, canvas units.
  float fontSize = 48;
  TextAlignment alignment = TextAlignment::Center;
  VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
  /// Breaks lines at spaces to fit the rect's width.
  bool wordWrap = false;
  /// Without wrapping: shrinks the em size, never grows it, until the widest line fits the
  /// rect's width.
  bool fitWidth = false;
  /// The rect to align in, in the label's local units.
  Rect rect;
};

/// Lays out the text into `out`, reusing its storage.
void LayoutRichText(const RichText& text, const TextLayoutSettings& settings, TextMetrics& metrics,
                    TextLayout& out);
/// Size of the text without wrapping, canvas units (what a layout group sizes a label to).
Vec2 MeasureRichText(const RichText& text, float fontSize, TextMetrics& metrics);

}  // namespace platform
