#pragma once
// A smooth path through points: a centripetal Catmull-Rom spline (no cusps or loops at uneven
// spacing), measured by an arc-length table so that distances are world units along the curve.
// Closed paths join smoothly across the seam at the first point; open paths clamp at the ends.
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"

namespace platform {

class SplinePath : public Component {
 public:
  /// Points the curve passes through, in the object's space.
  std::vector<Vec3> points;
  /// Joins the last point back to the first.
  bool closed = false;

  /// Rebuilds the curve and its length table; call after changing points, closed or the
  /// object's scale (moving or turning the object needs none). Queries build once if needed.
  void Rebuild();
  /// World units along the whole curve (the loop, when closed).
  float Length() const;
  /// World point at `distance` world units from the first point; wraps when closed, clamps
  /// when open.
  Vec3 PositionAt(float distance) const;
  /// Unit world direction of travel (towards increasing distance) at `distance`.
  Vec3 TangentAt(float distance) const;
  /// Distance along the curve of its point nearest to `worldPoint`.
  float NearestDistance(Vec3 worldPoint) const;
  /// Folds a distance into [0, Length) when closed, or clamps it into [0, Length] when open.
  float Wrap(float distance) const;

  void Awake() override { Rebuild(); }

 private:
  // One piece between two points: p(s) = a + b·s + c·s² + d·s³ for s in [0, 1], local space.
  struct Segment {
    Vec3 a, b, c, d;
  };
  // Arc-length table: world distance reached at parameter u (segment index + s).
  struct Sample {
    float distance;
    float u;
    Vec3 local;
  };

  void EnsureBuilt() const;
  /// Parameter u at a distance already folded into range.
  float ParameterAt(float distance, const Mat4& toWorld) const;
  float SearchParameter(float distance, const Mat4& toWorld) const;
  Vec3 LocalPoint(float u) const;
  Vec3 LocalDerivative(float u) const;

  mutable std::vector<Segment> _segments;
  mutable std::vector<Sample> _samples;
  mutable bool _built = false;
  // The last curve parameter worked out, with what it was worked out from: a follower asks for
  // its position and its direction at one distance, one after the other.
  mutable float _lastDistance = 0, _lastU = 0;
  mutable Mat4 _lastToWorld{0};
  mutable bool _hasLast = false;
};

}  // namespace platform
