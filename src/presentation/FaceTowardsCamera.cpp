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
  if (!_rootTransform) {
    if (!_camera) return;
    self.SetRotation(LookRotation(self.Position() - _camera->Position(), kUp));
    return;
  }
  Vec3 r = _rootTransform->LocalEulerAngles();
  self.SetLocalEulerAngles(Vec3(-r.z, -r.y, -r.x));
}

}  // namespace Zundral
