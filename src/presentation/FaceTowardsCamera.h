#pragma once
// Turns an object to face the camera (billboards), or cancels the rotation of a root object so
// that the object keeps its orientation.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Lifetime.h"

namespace platform {
class SceneObject;
}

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

  // The placements last faced from: while neither this object nor what it follows moved, the
  // rotation it set still holds.
  const platform::SceneObject* _facedTarget = nullptr;
  uint64_t _facedSelfStamp = 0, _facedTargetStamp = 0;
};

}  // namespace Zundral
