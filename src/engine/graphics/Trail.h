#pragma once
// A ribbon left behind a moving object: the object's world position is sampled after every
// LateUpdate (so it sees the frame's final placement) into a fixed ring of points, each
// stamped with the scaled game time. Points older than `time` seconds drop off the tail.
#include <array>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

namespace platform {

class Trail : public Component {
 public:
  /// Most points kept; the oldest is overwritten when full.
  static constexpr int kCapacity = 128;

  struct Point {
    Vec3 position;  // world units
    double time;    // scaled game time it was recorded at
  };

  /// Seconds a point lives; a negative value drops every point at once.
  float time = 1;
  /// Factor on both widths.
  float widthMultiplier = 1;
  /// Width at the head (newest point) and at the tail end of a point's life, in world units.
  float startWidth = 0.5f, endWidth = 0;
  /// RGBA colour of the ribbon.
  Vec4 color{1};
  /// A new point is recorded only once the object moved this far from the last one recorded.
  float minVertexDistance = 0.1f;
  /// While false, no new points are recorded (old ones still expire).
  bool emitting = true;

  /// Drops every point (after a teleport, so the ribbon does not stretch across); the ring
  /// starts over as on a new trail.
  void Clear() {
    _head = 0;
    _count = 0;
    _hasLast = false;
  }
  int PointCount() const { return _count; }
  /// Point `i`, 0 the oldest through PointCount() - 1 the newest.
  const Point& GetPoint(int i) const;
  /// Ribbon width at point `i`: startWidth when new, endWidth at the end of its life.
  float WidthAt(int i) const;

  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::array<Point, kCapacity> _points{};
  int _head = 0;  // index of the oldest point
  int _count = 0;
  Vec3 _last{0};  // last recorded position, kept after its point expires
  bool _hasLast = false;
};

/// Every enabled trail on an active object, for the renderer.
using TrailRegistry = ComponentRegistry<Trail>;

}  // namespace platform
