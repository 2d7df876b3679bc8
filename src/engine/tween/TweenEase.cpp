/*
 * Exposes the easing formulas of TweenSlots.h as the public EaseValue.
 */
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSlots.h"

namespace platform {

float EaseValue(Ease ease, float t) { return tween_detail::Ease01(ease, t); }

}  // namespace platform
