#pragma once
// A sprite drawn in the element's rect, tinted and optionally partly filled (progress bars,
// radial timers). Its own material lets effects (greyscale, scrolling) apply to one image.
#include <string>

#include "engine/core/MathUtil.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Component.h"

namespace platform {

class Image : public Component {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  /// Sprite name; empty draws a plain rect of the colour.
  InternedName sprite;
  /// Linear RGBA tint; w is the opacity before the groups' alpha.
  Vec4 color{1};
  /// How a partial fill cuts the sprite.
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  /// Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  /// Radial fills sweep clockwise from the origin when true.
  bool fillClockwise = true;
  /// Whether the pointer can hit this image.
  bool raycastTarget = true;

  /// Shown fraction 0..1 along the fill method.
  float FillAmount() const { return _fillAmount; }
  /// Clamps to 0..1 (NaN reads as 0).
  void SetFillAmount(float amount);

  /// This image's own material.
  Material& material() { return _material; }
  const Material& material() const { return _material; }

  /// Colour with its opacity multiplied by the groups above (what the renderer draws).
  Vec4 EffectiveColor() const;

 private:
  float _fillAmount = 1;
  Material _material{"UI/Default"};
};

}  // namespace platform
