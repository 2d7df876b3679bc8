#pragma once
// Feeds a moving pipe's world position into the water surface's shader ("_CU", "_CV"), so the
// water's flow follows the pipe. Writes only on frames in which the pipe moved.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class Renderer;
class SceneObject;
}  // namespace platform

class VFXWaterPipe : public platform::Component {
 public:
  /// The water surface; its renderer's material takes the pipe's position.
  platform::Ref<platform::SceneObject> _water;
  /// The moving pipe.
  platform::Ref<platform::SceneObject> _pipe;

  void Start() override;
  void Update() override;

 private:
  platform::Ref<platform::Renderer> _rend;
  platform::Vec3 _newPos{0};  // the pipe's world position at the previous frame
  platform::Vec3 _oldPos{0};  // the pipe's world position this frame
};
