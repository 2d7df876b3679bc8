#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/InterfaceGroup.h"

namespace platform {

void Image::SetFillAmount(float amount) {
  // NaN fails both comparisons of clamp; test it first so the bar never reads garbage.
  _fillAmount = amount == amount ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

Vec4 Image::EffectiveColor() const {
  return {Vec3(color), color.w * InterfaceGroup::EffectiveAlpha(Object())};
}

}  // namespace platform
