/*
 * Keeps a distance along a SplinePath and turns it into the object's position and, if asked,
 * rotation. Update advances that distance, while SetDistance and Snap replace it; all of them go
 * through Place. With no path, only the number is kept.
 */
#include "engine/motion/PathFollower.h"

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace platform {

void PathFollower::SetDistance(float distance) {
  SplinePath* p = path.Get();
  if (!p) {
    _distance = distance;
    return;
  }
  _distance = p->Wrap(distance);
  Place(*p);
}

void PathFollower::Rebuild() {
  SplinePath* p = path.Get();
  if (!p) return;
  p->Rebuild();
  if (autoStartPosition) Snap(*p);
}

void PathFollower::Snap(SplinePath& p) {
  _snapped = true;
  _distance = p.NearestDistance(Object().Position());
  Place(p);
}

void PathFollower::Place(const SplinePath& p) {
  _placed = true;
  SceneObject& obj = Object();
  obj.SetPosition(p.PositionAt(_distance));
  if (turnToDirection) {
    Vec3 along = p.TangentAt(_distance);
    if (direction == Direction::Backward) along = -along;
    obj.SetRotation(LookRotation(along));
  }
}

void PathFollower::Update() {
  SplinePath* p = path.Get();
  // Switching the option off re-arms the snap, even while there is no path.
  if (!autoStartPosition) _snapped = false;
  if (!p) return;
  if (autoStartPosition && !_snapped) Snap(*p);
  if (follow) {
    const float length = p->Length();
    const float sign = direction == Direction::Forward ? 1.0f : -1.0f;
    const float step = followSpeed * GetEngine().GetTime().deltaTime * sign;
    const float before = _distance;
    _distance = p->Wrap(_distance + step);
    // A closed loop counts the whole step; an open path only what it moved before its end.
    const bool loop = p->closed && p->points.size() >= 2 && length > 0;
    // On a path 10 long, a step of 0.5 from 9.8 adds 0.5 when closed but about 0.2 when open.
    _travelled += loop ? static_cast<double>(step) : static_cast<double>(_distance - before);
    _placed = true;
  }
  if (_placed) Place(*p);
}

}  // namespace platform
