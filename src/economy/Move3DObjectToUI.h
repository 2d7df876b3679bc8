#pragma once
// A world object's flight into the interface: an optional burst to a random nearby point (on
// unscaled time), then a chase of the world point under a screen pixel, recomputed every frame
// so that it follows the camera. Its first child is the visible model, which wobbles sideways.
#include "engine/core/Callback.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class Camera;
class SceneObject;
}  // namespace platform

namespace Zundral {

class Move3DObjectToUI : public platform::Component {
 public:
  /// Chase speed, world units per second of game time.
  float _speed = 50;

  void Awake() override;
  void Update() override;

  /// Flies to the screen pixel (target.x, target.y); callback on arrival, then switched off.
  void SetTarget(platform::Vec3 target, bool canBurst, platform::Callback callback);

  /// True while the object chases its target.
  bool IsMovingTowardsTarget() const { return _moveTowardsTarget; }

 private:
  void Burst();

  platform::Vec3 _target{0};
  platform::Vec3 _targetPosition{0};
  platform::Callback _callback;
  platform::Ref<platform::Camera> _cam;
  bool _moveTowardsTarget = false;
  platform::Ref<platform::SceneObject> _transform;
};

}  // namespace Zundral
