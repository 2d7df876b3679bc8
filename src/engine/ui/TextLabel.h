#pragma once
// A label of rich text (see RichText.h for the tags). The text is parsed once per change; the
// glyph layout is redone only when the text, the font size, the alignment, the rect or the
// metrics change, so reading it every frame costs nothing.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/BoundEvent.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace platform {

class TextLabel : public Component {
 public:
  /// Em size in canvas units.
  float fontSize = 48;
  /// Linear RGBA; colour tags replace it for their runs.
  Vec4 color{1};
  TextAlignment alignment = TextAlignment::Center;
  VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
  /// Breaks lines at spaces to fit the rect's width.
  bool wordWrap = false;
  /// Shrinks the text (never grows it) until its widest line fits the rect's width, for texts
  /// that can grow (counters, prices); Layout().fontSize is the size drawn. Off while wrapping.
  bool fitWidth = false;
  /// A rim of `outlineColor` this many canvas units wide around every glyph (0 for none), so
  /// that text over the 3D scene reads on light and dark ground alike.
  float outlineWidth = 0;
  Vec4 outlineColor{0, 0, 0, 1};
  /// Characters the label may show later besides its text and numbers (the questions a gate
  /// may ask, a switch's other state), so the renderer can bake their glyphs before they show.
  std::string glyphSet;
  /// Name of the sprite set <sprite=N> picks from (sprite 0 of the coin set is the coin).
  std::string spriteSet;
  /// Whether the pointer can hit this label.
  bool raycastTarget = true;
  /// When the pointer went down and up on the label; FindLinkAt tells which link was hit.
  BoundEvent onClick;

  /// Sets and parses the rich text; the same text again does nothing.
  void SetText(std::string_view text);
  /// The rich text as set, tags included.
  const std::string& Text() const { return _text; }
  /// The text without tags, sprites as kSpritePlaceholder.
  const std::string& PlainText() const { return _rich.plain; }
  const std::vector<TextRun>& Runs() const { return _rich.runs; }
  /// The plain text of one run.
  std::string_view RunText(const TextRun& run) const { return _rich.TextOf(run); }
  /// Number of links in the text.
  int LinkCount() const { return static_cast<int>(_rich.linkIds.size()); }
  /// Id of a link by index, or "" out of range.
  const std::string& LinkId(int index) const;
  /// Index of the link under a screen pixel, or -1.
  int FindLinkAt(Vec2 screenPixel) const;

  /// Glyphs placed in the label's rect, in its local units.
  const TextLayout& Layout() const;
  /// Size of the text without wrapping, canvas units.
  Vec2 PreferredSize() const;
  /// Colour with its opacity multiplied by the groups above.
  Vec4 EffectiveColor() const;

 private:
  struct LayoutKey {
    unsigned textVersion = 0;
    unsigned metricsGeneration = 0;
    TextMetrics* metrics = nullptr;
    float fontSize = 0;
    TextAlignment alignment = TextAlignment::Center;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
    bool wordWrap = false;
    bool fitWidth = false;
    Rect rect;
    bool operator==(const LayoutKey&) const = default;
  };
  LayoutKey CurrentKey() const;

  std::string _text;
  RichText _rich;
  unsigned _textVersion = 1;
  mutable TextLayout _layout;
  mutable LayoutKey _layoutKey;  // textVersion 0 never matches: nothing laid out yet
};

}  // namespace platform
