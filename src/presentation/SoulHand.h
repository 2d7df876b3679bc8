#pragma once
// A hand-shaped soul: each enabling shows one random hand variant and sends the soul to the
// interface's soul collection point. StartMovement is a flight that swings the soul out and
// into the player's effect point with a trail, for scene or animation data to start.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"

namespace platform {
class SceneObject;
class Trail;
}  // namespace platform

namespace Zundral {

class SoulHand : public platform::Component {
 public:
  /// The soul's trail; its parent object is the trail's mount.
  platform::Ref<platform::Trail> trail;
  /// The soul; carries a Move3DObjectToUI.
  platform::Ref<platform::SceneObject> _soul;
  /// Parent of the hand variants; the last two are never chosen.
  platform::Ref<platform::SceneObject> _hand;
  /// The flight runs while this is true.
  bool moveTowardsTarget = false;
  /// Where the flight goes (the player's effect point).
  platform::Ref<platform::SceneObject> _target;
  /// Rising speed value of the flight, towards 20.
  float speed = 10;
  /// 1 - |speed - 10| / 10: how far the soul swings out.
  float speedFactor = 0;
  /// Set once the flight arrived; the soul then hangs in front of the target.
  bool moveForward = false;
  /// The flight's goal this frame, world units.
  platform::Vec3 targetPos{0};
  /// The trail's width multiplier as the fade drives it.
  float trailWidth = 0;

  void OnEnable() override;
  void OnDisable() override;

  /// Flies _soul to the player's effect point and fades the trail out on arrival.
  platform::Routine StartMovement();

 private:
  void ResetMount();
  void FlightStep(platform::SceneObject& target);
};

}  // namespace Zundral
