/*
 * Offers the internal easing curves through the public tween header.
 */
#include "platform/Tween.h"
#include "platform/TweenSlots.h"

namespace platform {

float EaseValue(Ease ease, float t) { return tween_detail::Ease01(ease, t); }

}  // namespace platform
