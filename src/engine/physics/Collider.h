#pragma once
// Collision shapes. A collider only takes part in trigger overlaps (see Physics): it registers
// while enabled on an active object and leaves when disabled, deactivated or destroyed.
#include <array>
#include <cstdint>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"

namespace platform {

class Physics;
class Rigidbody;

/// Axis-aligned box in world units.
struct Aabb {
  Vec3 min{0};
  Vec3 max{0};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
  /// True when the boxes share some volume (touching faces do not count).
  bool Intersects(const Aabb& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y &&
           min.z < o.max.z && o.min.z < max.z;
  }
};

/// A collider's shape in world space at one moment: a box (axis-aligned) or a sphere.
struct WorldShape {
  enum class Kind : uint8_t { Box, Sphere };
  Kind kind = Kind::Box;
  Aabb bounds;
  Vec3 center{0};    // sphere only
  float radius = 0;  // sphere only
  /// Narrow-phase test; boxes are their world bounds.
  bool Overlaps(const WorldShape& o) const;
};

class Collider : public Component {
 public:
  /// Triggers report overlaps instead of blocking (only triggers report anything here).
  bool isTrigger = false;
  /// Offset of the shape in the object's space.
  Vec3 center{0};

  /// The shape at the object's current placement.
  virtual WorldShape GetWorldShape() const = 0;
  /// The shape at the object's current placement (`stamp` is the object's WorldStamp), worked
  /// out again only when the object, an ancestor or the shape's own settings changed since it
  /// was last worked out.
  const WorldShape& KeptShape(uint64_t stamp);
  const WorldShape& KeptShape();
  /// For the physics step: KeptShape, and in `changed` whether it was worked out again since
  /// the last call here.
  const WorldShape& CurrentShape(uint64_t stamp, bool* changed);
  /// World-space bounds at the object's current placement.
  Aabb WorldBounds() const { return GetWorldShape().bounds; }
  /// The rigid body on this object or on its nearest ancestor that has one, or nullptr.
  Rigidbody* AttachedRigidbody() const;
  /// Order in which it joined physics, renewed on every enable; 0 while not registered.
  uint64_t Sequence() const { return _sequence; }

  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  /// The shape's own settings (center, size or radius, trigger flag) as numbers.
  using Settings = std::array<float, 8>;
  virtual Settings ShapeSettings() const;

 private:
  friend class Physics;
  void Leave();
  Physics* _physics = nullptr;
  uint64_t _sequence = 0;
  int _slot = -1;  // index in Physics' collider list
  // The last shape worked out, and what it was worked out from.
  WorldShape _shape;
  uint64_t _shapeStamp = 0;
  Settings _shapeSettings{};
  bool _hasShape = false;
  bool _shapeRenewed = false;  // worked out again since the last CurrentShape
};

/// Box of `size` object-space units around `center`. Its world bounds enclose the rotated and
/// scaled box, so a rotated box overlaps as its axis-aligned world bounds.
class BoxCollider : public Collider {
 public:
  Vec3 size{1};
  WorldShape GetWorldShape() const override;

 protected:
  Settings ShapeSettings() const override;
};

/// Sphere of `radius` object-space units, scaled by the largest axis of the lossy scale.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  WorldShape GetWorldShape() const override;

 protected:
  Settings ShapeSettings() const override;
};

}  // namespace platform
