#include "presentation/FaceTowardsCamera.h"

#include "platform/Camera.h"
#include "platform/Engine.h"

using namespace platform;

namespace Zundral {

void FaceTowardsCamera::Start() {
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
  if (target == _facedTarget && self.WorldStamp() == _facedSelfStamp &&
      target->WorldStamp() == _facedTargetStamp)
    return;
  if (!_rootTransform) {
    self.SetRotation(LookRotation(self.Position() - target->Position(), kUp));
  } else {
    Vec3 r = target->LocalEulerAngles();
    self.SetLocalEulerAngles(Vec3(-r.z, -r.y, -r.x));
  }
  _facedTarget = target;
  _facedSelfStamp = self.WorldStamp();
  _facedTargetStamp = target->WorldStamp();
}

}  // namespace Zundral
