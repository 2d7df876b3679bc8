#pragma once
// The soul of a dead bystander: it jumps up, swings out to its own side of the target, closes
// in, and once it has arrived hangs one unit in front of the target while its trail thins out;
// then it goes back to the object pool.
#include <tuple>

#include "engine/core/MathUtil.h"
#include "engine/pool/ObjectPoolState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class SceneObject;
class Trail;
}  // namespace platform

namespace Zundral {

class SoulVFX : public platform::Component, public platform::Reusable {
 public:
  /// Height (world units) of the jump before the flight.
  static constexpr float kRise = 5;
  /// Seconds the trail takes to thin out after arrival.
  static constexpr float kFadeSeconds = 0.3f;

  /// The ribbon drawn behind the soul.
  platform::Ref<platform::Trail> trail;
  /// What the soul flies to; while it is missing the soul waits where it is.
  platform::Ref<platform::SceneObject> target;
  /// The soul flies only while this is true.
  bool moveTowardsTarget = false;
  /// Rises towards 20; the flight ends past 19.5.
  float speed = 3;
  /// The world point steered to this frame.
  platform::Vec3 targetPos{0};
  /// 1 - |speed - 10| / 10: the width of the swing, largest at speed 10.
  float speedFactor = 0;
  /// The trail's width multiplier as the fade drives it.
  float trailWidth = 0;
  /// Set once on arrival; from then on the soul steers one unit in front of the target.
  bool moveForward = false;

  /// Notes the flight's fields as the copy was built.
  void Awake() override;
  void Start() override;
  void Update() override;
  /// Back to the flight as built: no target, not flying, the first speed.
  void OnReuse() override;

 private:
  // The flight's fields as references, in Flight's order: a copy of the tuple records them,
  // assigning to it puts them back.
  auto FlightFields() {
    return std::tie(target, moveTowardsTarget, speed, targetPos, speedFactor, trailWidth,
                    moveForward);
  }
  using Flight = std::tuple<decltype(target), decltype(moveTowardsTarget), decltype(speed),
                            decltype(targetPos), decltype(speedFactor), decltype(trailWidth),
                            decltype(moveForward)>;
  Flight _built{};
};

}  // namespace Zundral
