#pragma once
// A simple rigid body: Physics moves its object each fixed step by its velocity, under gravity
// and drag, and stops it on the ground plane. No collisions between bodies; enough for thrown
// ragdoll bones and falling props.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"

namespace platform {

class Physics;

enum class ForceMode {
  Force,           // mass·units/s², applied over the next fixed step
  Impulse,         // mass·units/s, changes velocity at once by impulse / mass
  VelocityChange,  // units/s, changes velocity at once
  Acceleration,    // units/s², applied over the next fixed step regardless of mass
};

class Rigidbody : public Component {
 public:
  /// Mass in arbitrary units (only ratios of force to mass matter).
  float mass = 1;
  /// World units per second.
  Vec3 velocity{0};
  /// World-space axis times radians per second.
  Vec3 angularVelocity{0};
  bool useGravity = true;
  /// Kinematic bodies are moved by code only; physics leaves them where they are.
  bool isKinematic = false;
  /// Linear damping per second (velocity scales by 1 / (1 + drag·dt) each step).
  float drag = 0;
  /// Angular damping per second, like drag.
  float angularDrag = 0.05f;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  /// True when the body rested on the ground plane in the last fixed step.
  bool IsGrounded() const { return _grounded; }

  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 private:
  friend class Physics;
  void Leave();
  /// First half of a fixed step of `dt` scaled seconds: the new velocities, and the world
  /// placement they lead to from the body's placement at the start of the step.
  void Advance(const Physics& physics, float dt);
  /// Second half, parents before children: moves there, then rests on the ground.
  void Settle(const Physics& physics, float dt);
  /// Lowest world y of the enabled colliders moving with this body; false when it has none.
  bool LowestPoint(float& lowest) const;

  Vec3 _pendingAcceleration{0};
  Vec3 _targetPosition{0};
  Quat _targetRotation{1, 0, 0, 0};
  bool _grounded = false;
  Physics* _physics = nullptr;
  int _slot = -1;  // index in Physics' body list
};

}  // namespace platform
