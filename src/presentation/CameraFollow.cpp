#include "presentation/CameraFollow.h"

#include <algorithm>

#include "engine/scene/Engine.h"

using namespace platform;

namespace Zundral {

void CameraFollow::Start() {
  _transform = &Object();
  CalculateOffset();
}

void CameraFollow::CalculateOffset() {
  if (!followTarget) return;
  _offset = Object().Position() - followTarget->Position();
}

void CameraFollow::SetFollowRatios(const Vec3& followRatio) {
  _xFollowRatio = followRatio.x;
  _yFollowRatio = followRatio.y;
  _zFollowRatio = followRatio.z;
}

void CameraFollow::Update() {
  if (_loopType == LoopType::EveryFrame) FollowTarget();
}
void CameraFollow::LateUpdate() {
  if (_loopType == LoopType::LateInFrame) FollowTarget();
}
void CameraFollow::FixedUpdate() {
  if (_loopType == LoopType::PhysicsStep) FollowTarget();
}

void CameraFollow::FollowTarget() {
  if (!follow || !followTarget) return;
  SceneObject& rig = Object();
  Vec3 ratio(_xFollowRatio, _yFollowRatio, _zFollowRatio);
  // On the physics tick deltaTime reads the fixed step.
  float k = std::clamp(GetEngine().GetTime().deltaTime * _lerpSpeed, 0.0f, 1.0f);
  if (!localMode) {
    Vec3 goal = (followTarget->Position() + _offset) * ratio;
    if (!_useLerp) {
      rig.SetPosition(goal);
    } else {
      Vec3 p = rig.Position();
      rig.SetPosition(p + (goal - p) * k);
    }
    return;
  }
  Vec3 goal = (followTarget->LocalPosition() + _offset) * ratio;
  if (!_useLerp) {
    rig.SetLocalPosition(goal);
  } else {
    // The scene does not use smoothing in local mode; this keeps the combination's historic
    // reading: start from the local position, aim at the local goal plus the offset once more,
    // and write the result as a world position.
    Vec3 p = rig.LocalPosition();
    rig.SetPosition(p + (goal + _offset - p) * k);
  }
}

}  // namespace Zundral
