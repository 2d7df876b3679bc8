#include "presentation/FaceTowardsCamera.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/graphics/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/ui/InterfaceGroup.h"

using namespace platform;

namespace Zundral {
namespace {

// Beyond the corner of the view: what the camera may turn by before the next frame's faces.
constexpr float kTurnRoomDegrees = 25;
// Closer than this a billboard always turns: it may reach into view while its centre is out.
constexpr float kAlwaysNear = 8;
// The cosine of a quarter of a degree: a line of sight turned by less faces the camera still.
constexpr float kSameSightCos = 0.99999f;

}  // namespace

void FaceTowardsCamera::Start() {
  if (!_camera)
    if (Camera* main = Camera::Main(GetEngine())) _camera = &main->Object();
  _transform = &Object();
  _view = _camera ? _camera->GetComponent<Camera>() : nullptr;
  _group = Object().GetComponent<InterfaceGroup>();
}

bool FaceTowardsCamera::NearView(const Camera& view, Vec3 sight, float distance) {
  if (distance < kAlwaysNear) return true;
  const float aspect = view.Aspect();
  if (view.fieldOfView != _viewFov || aspect != _viewAspect) {
    _viewFov = view.fieldOfView;
    _viewAspect = aspect;
    // The angle from the view's axis to its corner, and the room to turn beyond it.
    const float halfTan = std::tan(glm::radians(_viewFov * 0.5f));
    const float corner = std::atan(halfTan * std::sqrt(1 + aspect * aspect));
    const float widest = corner + glm::radians(kTurnRoomDegrees);
    _viewCos = widest >= glm::half_pi<float>() ? -1.0f : std::cos(widest);
  }
  return glm::dot(sight, view.Object().Forward()) >= _viewCos * distance;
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
  const uint64_t selfStamp = self.WorldStamp();  // nothing below moves it before the turn
  if (target == _facedTarget && targetStamp == _facedTargetStamp && selfStamp == _facedSelfStamp)
    return;
  if (!_rootTransform) {
    // Faded out, it draws nothing: it turns again once it shows.
    if (const InterfaceGroup* group = _group.Get(); group && group->Enabled() && group->alpha <= 0)
      return;
    const Vec3 sight = self.Position() - target->Position();
    const float distance = glm::length(sight);
    // Out of sight it is not drawn: it keeps its rotation until it comes near the view.
    if (const Camera* view = _view.Get(); view && &view->Object() == target &&
                                          view->IsActiveAndEnabled() &&
                                          !NearView(*view, sight, distance))
      return;
    // Only the camera moved, and the line of sight turned by less than the eye can tell: the
    // rotation set along the last one still faces it.
    if (target == _facedTarget && selfStamp == _facedSelfStamp &&
        glm::dot(sight, _facedSight) >= kSameSightCos * distance)
      return;
    self.SetRotation(LookRotation(sight, kUp));
    _facedSight = distance > 0 ? sight / distance : Vec3(0);
  } else {
    Vec3 r = target->LocalEulerAngles();
    self.SetLocalEulerAngles(Vec3(-r.z, -r.y, -r.x));
  }
  _facedTarget = target;
  _facedSelfStamp = self.WorldStamp();
  _facedTargetStamp = targetStamp;  // a target below this object is simply faced again
}

}  // namespace Zundral
