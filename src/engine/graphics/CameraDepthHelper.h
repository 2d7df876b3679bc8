#pragma once
// Makes the camera on its object render a depth texture for shaders that read scene depth
// (soft particles, water edges). The switch takes effect each time the helper is enabled; the
// renderer reads the resulting mode from the helper on the camera's object.
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {

class Camera;

class CameraDepthHelper : public Component {
 public:
  /// What the camera renders besides its picture.
  enum class DepthTextureMode : uint8_t { None = 0, Depth = 1 };

  /// Whether the camera should render depth; applied on the next enabling.
  bool renderDepth = true;

  /// The mode last applied to the camera on this object (None when there is no camera).
  DepthTextureMode depthTextureMode() const { return _depthTextureMode; }
  /// True while the camera on this object renders a depth texture.
  bool RendersDepth() const { return _depthTextureMode == DepthTextureMode::Depth; }
  /// The camera the mode applies to, found at the last enabling; nullptr when none.
  Camera* TargetCamera() const { return _camera.Get(); }

  void OnEnable() override;

 private:
  DepthTextureMode _depthTextureMode = DepthTextureMode::None;
  Ref<Camera> _camera;
};

}  // namespace platform
