#pragma once
// An interface coin's flight: a burst out to a random nearby point, then a straight glide to a
// target in its parent's space, then the arrival callback (which despawns it).
#include "engine/core/Callback.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class SceneObject;
}

namespace Zundral {

class Move2DObjectToUI : public platform::Component {
 public:
  /// Range of the burst duration, seconds.
  float _burstSpeedMin = 0.3f, _burstSpeedMax = 0.6f;
  /// Range of the glide duration, seconds.
  float _moveSpeedMin = 0.3f, _moveSpeedMax = 0.6f;

  void Awake() override;

  /// Switches the object on and flies it to target (parent's local space); callback on arrival.
  void SetTarget(platform::Vec3 target, bool canBurst, platform::Callback callback);

 private:
  platform::Vec3 _target{0};
  platform::Callback _callback;
  platform::Ref<platform::SceneObject> _transform;
};

}  // namespace Zundral
