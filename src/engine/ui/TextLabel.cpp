/*
 * Keeps a label's parsed text and a cached glyph layout. Setting text parses it at once and raises
 * a version number, while layout waits until someone asks for it and is redone only if the key of
 * its inputs differs. Link hit tests go through the same cached layout.
 */
#include "engine/ui/TextLabel.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/RectTransform.h"

namespace platform {

void TextLabel::SetText(std::string_view text) {
  if (text == _text) return;
  _text.assign(text);
  ParseRichText(_text, _rich);
  ++_textVersion;
  Canvas::ElementChanged(Object());
}

const std::string& TextLabel::LinkId(int index) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string kNone;
  if (index < 0 || index >= LinkCount()) return kNone;
  return _rich.linkIds[static_cast<size_t>(index)];
}

TextLabel::LayoutKey TextLabel::CurrentKey() const {
  LayoutKey key;
  key.textVersion = _textVersion;
  key.metricsGeneration = TextMetrics::Generation();
  key.metrics = &TextMetrics::Current();
  key.fontSize = fontSize;
  key.alignment = alignment;
  key.verticalAlignment = verticalAlignment;
  key.wordWrap = wordWrap;
  key.fitWidth = fitWidth;
  // Without a RectTransform the key keeps its default rect.
  if (auto* rt = Object().GetComponent<RectTransform>()) key.rect = rt->LocalRect();
  return key;
}

const TextLayout& TextLabel::Layout() const {
  LayoutKey key = CurrentKey();
  if (!(key == _layoutKey)) {
    _layoutKey = key;
    TextLayoutSettings settings;
    settings.fontSize = fontSize;
    settings.alignment = alignment;
    settings.verticalAlignment = verticalAlignment;
    settings.wordWrap = wordWrap;
    settings.fitWidth = fitWidth;
    settings.rect = key.rect;
    // Uses the metrics recorded in the key, so the layout matches what it is cached under.
    LayoutRichText(_rich, settings, *key.metrics, _layout);
  }
  return _layout;
}

Vec2 TextLabel::PreferredSize() const {
  return MeasureRichText(_rich, fontSize, TextMetrics::Current());
}

int TextLabel::FindLinkAt(Vec2 screenPixel) const {
  if (_rich.linkIds.empty()) return -1;
  Vec2 local;
  // Glyph boxes are in local units, so the pixel is converted before any comparison.
  if (!RectTransform::ScreenPointToLocal(Object(), screenPixel, local)) return -1;
  for (const PlacedGlyph& g : Layout().glyphs) {
    int link = _rich.runs[static_cast<size_t>(g.run)].link;
    // Glyphs outside links are passed over, and the first linked box containing the point wins.
    if (link >= 0 && Rect{g.min, g.size}.Contains(local)) return link;
  }
  return -1;
}

Vec4 TextLabel::EffectiveColor() const {
  return {Vec3(color), color.w * InterfaceGroup::EffectiveAlpha(Object())};
}

}  // namespace platform
