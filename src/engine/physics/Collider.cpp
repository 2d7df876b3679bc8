/*
 * Works out colliders' world shapes and tests two of them for overlap. Each collider keeps its
 * shape with the stamp and settings it came from, and KeptShape renews it through the virtual
 * GetWorldShape only when either differs. CurrentShape also hands the physics step a flag telling
 * renewed shapes from unchanged ones. Enabling registers with Physics; disabling or destroying
 * leaves it.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

namespace platform {

bool WorldShape::Overlaps(const WorldShape& o) const {
  if (!bounds.Intersects(o.bounds)) return false;
  if (kind == Kind::Box && o.kind == Kind::Box) return true;
  if (kind == Kind::Sphere && o.kind == Kind::Sphere) {
    Vec3 d = center - o.center;
    float r = radius + o.radius;
    return glm::dot(d, d) < r * r;
  }
  const WorldShape& sphere = kind == Kind::Sphere ? *this : o;
  const WorldShape& box = kind == Kind::Sphere ? o : *this;
  // A centre inside the box is its own nearest point, at distance 0. With a box face at x = 1, a
  // sphere centred level with it at x = 1.5 with radius 0.5 compares 0.25 < 0.25, so touching is
  // no overlap.
  Vec3 nearest = glm::clamp(sphere.center, box.bounds.min, box.bounds.max);
  Vec3 d = sphere.center - nearest;
  return glm::dot(d, d) < sphere.radius * sphere.radius;
}

Collider::Settings Collider::ShapeSettings() const {
  // The slots not listed are zero, which the byte compare in KeptShape relies on.
  return {center.x, center.y, center.z, isTrigger ? 1.0f : 0.0f};
}

Collider::Settings BoxCollider::ShapeSettings() const {
  Settings s = Collider::ShapeSettings();
  s[4] = size.x;
  s[5] = size.y;
  s[6] = size.z;
  return s;
}

Collider::Settings SphereCollider::ShapeSettings() const {
  Settings s = Collider::ShapeSettings();
  s[4] = radius;
  return s;
}

const WorldShape& Collider::KeptShape(uint64_t stamp) {
  const Settings settings = ShapeSettings();
  // Compared as bytes, in two wide compares: most colliders are unchanged, every step. (A zero
  // turned to minus zero counts as a change; a shape worked out again comes out the same.)
  if (!_hasShape || stamp != _shapeStamp ||
      std::memcmp(settings.data(), _shapeSettings.data(), sizeof(Settings)) != 0) {
    _shape = GetWorldShape();
    _shapeStamp = stamp;
    _shapeSettings = settings;
    _hasShape = true;
    _shapeRenewed = true;
  }
  return _shape;
}

const WorldShape& Collider::KeptShape() { return KeptShape(Object().WorldStamp()); }

const WorldShape& Collider::CurrentShape(uint64_t stamp, bool* changed) {
  const WorldShape& shape = KeptShape(stamp);
  *changed = _shapeRenewed;
  // Cleared only here, so a renewal caused by another KeptShape call between steps still reaches
  // the physics step.
  _shapeRenewed = false;
  return shape;
}

Rigidbody* Collider::AttachedRigidbody() const {
  return Object().GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() { Physics::Of(GetEngine()).Register(this); }
void Collider::OnDisable() { Leave(); }
void Collider::OnDestroy() { Leave(); }

void Collider::Leave() {
  // Null once unregistered, so a destroy after a disable does nothing more.
  if (_physics) _physics->Unregister(this);
}

WorldShape BoxCollider::GetWorldShape() const {
  Mat4 m = Object().LocalToWorldMatrix();
  Vec3 c(m * Vec4(center, 1));
  // An unscaled cube of side 2 turned 45 degrees about y has half 1 and gets an extent of about
  // 1.41 on x and z.
  Vec3 half = glm::abs(size) * 0.5f;
  // Each world axis spans the sum of the box's (scaled, rotated) local axes projected on it.
  Vec3 extent =
      glm::abs(Vec3(m[0])) * half.x + glm::abs(Vec3(m[1])) * half.y + glm::abs(Vec3(m[2])) * half.z;
  WorldShape s;
  s.kind = WorldShape::Kind::Box;
  s.bounds = {c - extent, c + extent};
  s.center = c;
  return s;
}

WorldShape SphereCollider::GetWorldShape() const {
  Vec3 scale = glm::abs(Object().LossyScale());
  float r = std::abs(radius) * std::max({scale.x, scale.y, scale.z});
  WorldShape s;
  s.kind = WorldShape::Kind::Sphere;
  s.center = Object().TransformPoint(center);
  s.radius = r;
  s.bounds = {s.center - Vec3(r), s.center + Vec3(r)};
  return s;
}

}  // namespace platform
