#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneObject.h"

namespace platform {
namespace {
// Radians per second² that the ground takes off a resting body's spin.
constexpr float kGroundSpinFriction = 8.0f;

float SafeMass(float mass) { return std::max(mass, 1e-6f); }

// Walks the subtree that moves with `body`: stops at descendants carrying their own body.
void LowestIn(const SceneObject& obj, const Rigidbody* body, float& lowest, bool& found) {
  if (!obj.ActiveInHierarchy()) return;
  for (auto& c : obj.Components()) {
    auto* collider = ComponentCast<Collider>(c.get());
    if (!collider || collider->Sequence() == 0) continue;
    // The kept shape: the physics step reads the same one after the bodies settle.
    lowest = std::min(lowest, collider->KeptShape().bounds.min.y);
    found = true;
  }
  for (const SceneObject* child : obj.Children()) {
    const Rigidbody* own = child->GetComponent<Rigidbody>();
    if (own && own != body) continue;
    LowestIn(*child, body, lowest, found);
  }
}
}  // namespace

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: _pendingAcceleration += force / SafeMass(mass); break;
    case ForceMode::Acceleration: _pendingAcceleration += force; break;
    case ForceMode::Impulse: velocity += force / SafeMass(mass); break;
    case ForceMode::VelocityChange: velocity += force; break;
  }
}

void Rigidbody::OnEnable() { Physics::Of(GetEngine()).Register(this); }
void Rigidbody::OnDisable() { Leave(); }
void Rigidbody::OnDestroy() { Leave(); }

void Rigidbody::Leave() {
  if (_physics) _physics->Unregister(this);
  _pendingAcceleration = Vec3(0);
  _grounded = false;
}

bool Rigidbody::LowestPoint(float& lowest) const {
  bool found = false;
  lowest = 0;
  float low = 1e30f;
  LowestIn(Object(), this, low, found);
  if (found) lowest = low;
  return found;
}

void Rigidbody::Advance(const Physics& physics, float dt) {
  if (isKinematic) {
    _pendingAcceleration = Vec3(0);
    _grounded = false;
    return;
  }
  Vec3 v = velocity;
  if (useGravity) v += physics.gravity * dt;
  v += _pendingAcceleration * dt;
  _pendingAcceleration = Vec3(0);
  if (drag > 0) v /= 1 + drag * dt;
  Vec3 w = angularVelocity;
  if (angularDrag > 0) w /= 1 + angularDrag * dt;
  velocity = v;
  angularVelocity = w;

  const SceneObject& obj = Object();
  _targetPosition = obj.Position() + v * dt;
  _targetRotation = obj.Rotation();
  float spin = glm::length(w);
  if (spin > 1e-6f) _targetRotation = glm::angleAxis(spin * dt, w / spin) * _targetRotation;
}

void Rigidbody::Settle(const Physics& physics, float dt) {
  if (isKinematic) return;
  // Set in world space: a body under another body moves by its own velocity only.
  SceneObject& obj = Object();
  Vec3 pos = _targetPosition;
  obj.SetPosition(pos);
  obj.SetRotation(_targetRotation);

  float lowest;
  if (!LowestPoint(lowest)) lowest = pos.y;
  const float ground = physics.groundHeight;
  _grounded = false;
  if (lowest > ground + 1e-4f) return;
  if (lowest < ground) {
    pos.y += ground - lowest;
    obj.SetPosition(pos);
  }
  // A body thrown upwards from the ground leaves it; anything else rests on it.
  if (velocity.y > 0) return;
  _grounded = true;
  // Sliding friction: a constant deceleration, so the body comes to a full stop.
  float slow = physics.groundFriction * glm::length(physics.gravity) * dt;
  Vec3 flat(velocity.x, 0, velocity.z);
  float speed = glm::length(flat);
  velocity = speed <= slow ? Vec3(0) : flat * ((speed - slow) / speed);
  angularVelocity = MoveTowards(angularVelocity, Vec3(0), kGroundSpinFriction * dt);
}

}  // namespace platform
