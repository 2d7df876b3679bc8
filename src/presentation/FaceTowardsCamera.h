#pragma once
// Turns an object to face the camera (billboards), or cancels the rotation of a root object so
// that the object keeps its orientation. A billboard facing a camera turns only while it lies
// in or near the camera's view (one out of sight is not drawn, and it turns again before it is
// drawn, as it comes into view), and only once its line of sight to the camera has turned by
// more than the eye can tell. One faded out by its own interface group shows nothing and does
// not turn.
#include <cstdint>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class Camera;
class InterfaceGroup;
class SceneObject;
}  // namespace platform

namespace Zundral {

class FaceTowardsCamera : public platform::Component {
 public:
  enum class LoopType { EveryFrame = 0, LateInFrame = 1, PhysicsStep = 2 };

  platform::Ref<platform::SceneObject> _camera;
  platform::Ref<platform::SceneObject> _rootTransform;
  LoopType _loopType = LoopType::EveryFrame;
  platform::SceneObject* _transform = nullptr;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;

 private:
  void FaceCamera();
  /// Whether `view` may draw this object this frame, with room for the camera to turn; `sight`
  /// runs from the camera to the object, `distance` long.
  bool NearView(const platform::Camera& view, platform::Vec3 sight, float distance);

  // The placements last faced from: while neither this object nor what it follows moved, the
  // rotation it set still holds.
  const platform::SceneObject* _facedTarget = nullptr;
  uint64_t _facedSelfStamp = 0, _facedTargetStamp = 0;
  platform::Vec3 _facedSight{0};  // the unit line of sight last faced along
  // The camera component of the faced target, if it has one, and the cosine of the widest
  // angle off its axis that counts as near its view, for the field of view and aspect it had.
  platform::Ref<platform::Camera> _view;
  float _viewFov = -1, _viewAspect = -1, _viewCos = -1;
  platform::Ref<platform::InterfaceGroup> _group;  // its own, whose alpha fades all it draws
};

}  // namespace Zundral
