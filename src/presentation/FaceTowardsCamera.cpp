/*
 * Rotates its object on the one tick that _loopType selects. The root object, when set, takes
 * precedence over the camera, and stamps of both placements let FaceCamera skip work when nothing
 * moved.
 */
#include "presentation/FaceTowardsCamera.h"

#include "platform/Camera.h"
#include "platform/Engine.h"

using namespace platform;

namespace Zundral {

void FaceTowardsCamera::Start() {
  // An assigned camera wins; the main one is looked up only here, so a later switch is not
  // followed.
  if (!_camera)
    if (Camera* main = Camera::Main(GetEngine())) _camera = &main->Object();
  _transform = &Object();
}

void FaceTowardsCamera::Update() {
  if (_loopType == LoopType::EveryFrame) FaceCamera();
}
void FaceTowardsCamera::LateUpdate() {
  if (_loopType == LoopType::LateInFrame) FaceCamera();
}
void FaceTowardsCamera::FixedUpdate() {
  if (_loopType == LoopType::PhysicsStep) FaceCamera();
}

void FaceTowardsCamera::FaceCamera() {
  SceneObject& self = Object();
  const SceneObject* target = _rootTransform ? _rootTransform.Get() : _camera.Get();
  if (!target) return;
  const uint64_t targetStamp = target->WorldStamp();
  if (target == _facedTarget && targetStamp == _facedTargetStamp &&
      self.WorldStamp() == _facedSelfStamp)
    return;
  if (!_rootTransform) {
    // The direction runs from camera to object, so forward points away from the viewer.
    self.SetRotation(LookRotation(self.Position() - target->Position(), kUp));
  } else {
    Vec3 r = target->LocalEulerAngles();
    self.SetLocalEulerAngles(Vec3(-r.z, -r.y, -r.x));
  }
  _facedTarget = target;
  // Read after turning, since the turn itself may change the stamp.
  _facedSelfStamp = self.WorldStamp();
  _facedTargetStamp = targetStamp;  // a target below this object is simply faced again
}

}  // namespace Zundral
