#pragma once
// Moves the camera rig after its target with a fixed offset, per-axis follow ratios and optional
// smoothing, on the tick the scene chooses; also holds the three camera placements the player
// moves the main camera between.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class SceneObject;
}

namespace Zundral {

class CameraFollow : public platform::Component {
 public:
  enum class LoopType { EveryFrame = 0, LateInFrame = 1, PhysicsStep = 2 };

  bool follow = false;
  bool localMode = false;
  platform::Ref<platform::SceneObject> followTarget;
  platform::Ref<platform::SceneObject> longCameraView;
  platform::Ref<platform::SceneObject> closeCameraView;
  platform::Ref<platform::SceneObject> frontCameraView;
  float _xFollowRatio = 0;
  float _yFollowRatio = 0;
  float _zFollowRatio = 0;
  bool _useLerp = false;
  /// Smoothing rate per second.
  float _lerpSpeed = 0;
  LoopType _loopType = LoopType::EveryFrame;
  platform::SceneObject* _transform = nullptr;
  /// Rig world position minus target world position, taken before the first frame.
  platform::Vec3 _offset{0};

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  /// Takes the offset again (after the target or rig was moved).
  void CalculateOffset();
  void SetFollowRatios(const platform::Vec3& followRatio);

 private:
  void FollowTarget();
};

}  // namespace Zundral
