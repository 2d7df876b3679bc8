#pragma once
// Moves its object along a SplinePath at a steady speed, forwards or backwards, wrapping
// across the seam of a closed path. Once placed (started, snapped or set), the object sits on
// the path every frame, following or not.
#include "engine/motion/SplinePath.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {

class PathFollower : public Component {
 public:
  enum class Direction { Forward, Backward };

  Ref<SplinePath> path;
  /// Moves along the path each frame while on.
  bool follow = false;
  /// World units per scaled second.
  float followSpeed = 5;
  Direction direction = Direction::Forward;
  /// Faces the direction of travel; off leaves the rotation alone (sliding back still facing
  /// forward).
  bool turnToDirection = true;
  /// Snaps to the path point nearest the object, once each time it is switched on.
  bool autoStartPosition = false;

  /// World units along the path: in [0, Length) on a closed path, [0, Length] on an open one.
  float Distance() const { return _distance; }
  /// Signed world units travelled since creation (forward positive), across seams.
  double Travelled() const { return _travelled; }
  /// Moves to `distance` along the path at once (folded into range).
  void SetDistance(float distance);
  /// Rebuilds the path at once and, with autoStartPosition on, snaps to its nearest point.
  void Rebuild();

  void Update() override;

 private:
  void Snap(SplinePath& p);
  void Place(const SplinePath& p);

  float _distance = 0;
  double _travelled = 0;
  bool _placed = false;
  bool _snapped = false;  // autoStartPosition has been applied since it was last switched on
};

}  // namespace platform
