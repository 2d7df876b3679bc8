#pragma once
// The colours of a gain and of a loss, shared by every label, gate and flash that shows one.
#include "engine/core/MathUtil.h"

namespace Zundral {

/// A gain: green-teal (always shown with a plus or an up arrow as well).
inline constexpr platform::Vec4 kGainColor{46 / 255.0f, 204 / 255.0f, 113 / 255.0f, 1};
/// A loss: red (always shown with a minus or a down arrow as well).
inline constexpr platform::Vec4 kLossColor{1, 77 / 255.0f, 77 / 255.0f, 1};

}  // namespace Zundral
