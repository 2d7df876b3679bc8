#include "presentation/BannerShine.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "presentation/ScrollingUVs.h"

using namespace platform;

namespace Zundral {

void BannerShine::Start() {
  if (Object().Parent()) _scroll = Object().Parent()->GetComponent<ScrollingUVs>();
}

void BannerShine::LateUpdate() {
  ScrollingUVs* scroll = _scroll.Get();
  // One pass, then a rest as long again, so the shine reads as a glint, not a strobe.
  float phase = scroll ? scroll->UvOffset().x * sweepsPerUnit : 0;
  phase -= std::floor(phase);
  const bool on = scroll && scroll->Enabled() && phase < 0.5f;
  Image* band = Object().GetComponent<Image>();
  if (band && band->Enabled() != on) band->SetEnabled(on);
  if (!on) return;
  if (auto* rect = Object().GetComponent<RectTransform>())
    rect->SetAnchoredPositionX((phase * 2 - 0.5f) * span);
}

}  // namespace Zundral
