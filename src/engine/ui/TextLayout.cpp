/*
 * Places the glyphs of parsed rich text in a rect and measures text without placing it. Both walk
 * the runs through one shared glyph iterator, so they agree on advances and line breaks. Layout
 * first settles the font size, then builds lines with x counted from each line's start, and
 * finally shifts each line into the rect once its width is known. The installed metrics and their
 * generation counter are shared by the whole process.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace platform {
namespace {

TextMetrics*& Installed() {
  static TextMetrics* metrics = nullptr;
  return metrics;
}

unsigned& GenerationSlot() {
  static unsigned generation = 0;
  return generation;
}

// Calls f(codePoint, runIndex, advance) for every glyph in order; a line break comes as '\n'
// with no advance, and carriage returns are skipped.
template <class F>
void ForEachGlyph(const RichText& text, float fontSize, TextMetrics& metrics, F&& f) {
  for (size_t r = 0; r < text.runs.size(); ++r) {
    const TextRun& run = text.runs[r];
    int runIndex = static_cast<int>(r);
    if (run.kind == TextRun::Kind::Sprite) {
      // A sprite is reported from its run, which holds the index; its placeholder bytes are not
      // decoded.
      f(kSpriteCodePoint, runIndex, metrics.SpriteAdvance(run.sprite, fontSize));
      continue;
    }
    std::string_view s = text.TextOf(run);
    // No increment here: NextCodePoint moves `i` itself.
    for (size_t i = 0; i < s.size();) {
      char32_t c = NextCodePoint(s, i);
      if (c == '\r') continue;
      f(c, runIndex, c == '\n' ? 0.0f : metrics.Advance(c, fontSize));
    }
  }
}

}  // namespace

float TextMetrics::Advance(char32_t /*c*/, float fontSize) { return 0.55f * fontSize; }
float TextMetrics::SpriteAdvance(int /*sprite*/, float fontSize) { return fontSize; }
float TextMetrics::LineHeight(float fontSize) { return 1.2f * fontSize; }

TextMetrics& TextMetrics::Current() {
  static TextMetrics estimate;
  return Installed() ? *Installed() : estimate;
}

void TextMetrics::SetCurrent(TextMetrics* metrics) {
  Installed() = metrics;
  // Counts even when the same pointer is installed again, so layouts keyed on the generation are
  // redone.
  ++GenerationSlot();
}

unsigned TextMetrics::Generation() { return GenerationSlot(); }

Vec2 MeasureRichText(const RichText& text, float fontSize, TextMetrics& metrics) {
  if (text.plain.empty()) return Vec2(0);
  float width = 0, x = 0;
  int lines = 1;
  ForEachGlyph(text, fontSize, metrics, [&](char32_t c, int, float advance) {
    if (c == '\n') {
      width = std::max(width, x);
      x = 0;
      ++lines;
    } else {
      x += advance;
    }
  });
  // The last line has no '\n' to record its width, so it is compared here.
  return {std::max(width, x), static_cast<float>(lines) * metrics.LineHeight(fontSize)};
}

void LayoutRichText(const RichText& text, const TextLayoutSettings& settings, TextMetrics& metrics,
                    TextLayout& out) {
  out.glyphs.clear();
  out.lines.clear();
  out.size = Vec2(0);
  out.fontSize = settings.fontSize;
  if (text.plain.empty()) return;
  float fontSize = settings.fontSize;
  if (settings.fitWidth && !settings.wordWrap) {
    // Advances grow in proportion to the em size, so one measurement gives the size that fits.
    float natural = MeasureRichText(text, fontSize, metrics).x;
    float room = std::max(settings.rect.size.x, 0.0f);
    // A natural width of 200 in a room of 100 turns size 48 into 24. The division only happens
    // when `natural` exceeds a room of at least 0, so it is never by zero.
    if (natural > room) fontSize *= room / natural;
  }
  out.fontSize = fontSize;
  const float lineHeight = metrics.LineHeight(fontSize);
  const float wrapWidth = settings.wordWrap ? settings.rect.size.x : 0.0f;

  // First pass: x within the line, breaking at '\n' and, when wrapping, at the last space.
  out.lines.push_back({});
  float x = 0;
  // Index in `out.glyphs` of the current line's latest space, or -1 when it has none to break at.
  int lastSpace = -1;
  ForEachGlyph(text, fontSize, metrics, [&](char32_t c, int run, float advance) {
    int count = static_cast<int>(out.glyphs.size());
    // Adding to `out.lines` can move its elements, so this reference must not be used after a
    // push_back; widths are written before it.
    TextLine& line = out.lines.back();
    if (c == '\n') {
      line.width = x;
      out.lines.push_back({count, 0, 0});
      x = 0;
      lastSpace = -1;
      return;
    }
    // A space may hang past the edge, and a line's first glyph is placed however narrow the rect,
    // so each line makes progress. The small tolerance absorbs rounding.
    bool overflows =
        wrapWidth > 0 && c != ' ' && count > line.firstGlyph && x + advance > wrapWidth + 1e-3f;
    if (overflows) {
      if (lastSpace >= line.firstGlyph) {
        // Carry the word after the last space down to the next line.
        int carry = lastSpace + 1;
        // The space stays on the upper line as a glyph, but the width stops where it begins, so it
        // does not skew alignment.
        line.width = out.glyphs[static_cast<size_t>(lastSpace)].min.x;
        // With advances of 10 and a wrap width of 45, "ab cd" overflows at 'd': 'c' moves from 30
        // to 0 and `x` from 40 to 10. If the space is the last glyph so far, nothing is carried
        // and `x` becomes 0.
        float shift = carry < count ? out.glyphs[static_cast<size_t>(carry)].min.x : x;
        for (int k = carry; k < count; ++k) out.glyphs[static_cast<size_t>(k)].min.x -= shift;
        x -= shift;
        out.lines.push_back({carry, 0, 0});
      } else {
        line.width = x;
        // A word with no space before it on its line is split at this glyph.
        out.lines.push_back({count, 0, 0});
        x = 0;
      }
      lastSpace = -1;
    }
    out.glyphs.push_back({{x, 0}, {advance, lineHeight}, c, run});
    if (c == ' ') lastSpace = count;
    x += advance;
  });
  out.lines.back().width = x;

  // Second pass: align each line in the rect.
  const Rect& r = settings.rect;
  const size_t lineCount = out.lines.size();
  const float total = static_cast<float>(lineCount) * lineHeight;
  // Y grows upward, so this is the block's upper edge. Two lines of height 10 centred on 0 give a
  // top of 10 and line bottoms of 0 and -10.
  float top = settings.verticalAlignment == VerticalAlignment::Top      ? r.Max().y
              : settings.verticalAlignment == VerticalAlignment::Bottom ? r.min.y + total
                                                                        : r.Center().y + total / 2;
  for (size_t i = 0; i < lineCount; ++i) {
    TextLine& line = out.lines[i];
    // A line ends where the next one starts, so a blank line gets a count of 0.
    int end = i + 1 < lineCount ? out.lines[i + 1].firstGlyph : static_cast<int>(out.glyphs.size());
    line.glyphCount = end - line.firstGlyph;
    float left = settings.alignment == TextAlignment::Left    ? r.min.x
                 : settings.alignment == TextAlignment::Right ? r.Max().x - line.width
                                                              : r.Center().x - line.width / 2;
    float bottom = top - static_cast<float>(i + 1) * lineHeight;
    for (int k = line.firstGlyph; k < end; ++k) {
      PlacedGlyph& g = out.glyphs[static_cast<size_t>(k)];
      // Until now x was relative to the line and y was 0; both become rect positions here.
      g.min = {g.min.x + left, bottom};
    }
    out.size.x = std::max(out.size.x, line.width);
  }
  out.size.y = total;
}

}  // namespace platform
