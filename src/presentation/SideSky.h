#pragma once
// The sky and the distance fog follow the side of the road the camera is on: a pale blue sky
// over a near-white horizon in heaven, deep red over near black in hell. Across the turns
// between the sides the two blend smoothly by the camera's x, so a side never switches at once.
// Sits on the main camera and sets its colours and fog after everything has moved.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"

namespace Zundral {

/// One side's sky: overhead and horizon colours, and its distance fog.
struct SkyLook {
  platform::Vec4 zenith, horizon, fogColor;
  float fogStart, fogEnd, fogDensity;
};

class SideSky : public platform::Component {
 public:
  static const SkyLook kHeaven, kHell;
  /// Half the width along x of the blend, centred on the border between the sides.
  static constexpr float kBlendHalfWidth = 30;

  /// The look at a camera x: heaven's up to the blend, hell's past it, mixed in between.
  static SkyLook At(float cameraX);

  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
};

}  // namespace Zundral
