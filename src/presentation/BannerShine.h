#pragma once
// A band of light that sweeps across a banner while the banner's shine scrolls (the banner's
// ScrollingUVs), from its left edge to its right edge and round again.
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace Zundral {

class ScrollingUVs;

class BannerShine : public platform::Component {
 public:
  /// How far the band travels from one end to the other, canvas units.
  float span = 600;
  /// Sweeps each scrolled UV unit makes.
  float sweepsPerUnit = 0.5f;

  void Start() override;
  void LateUpdate() override;

 private:
  platform::Ref<ScrollingUVs> _scroll;
};

}  // namespace Zundral
