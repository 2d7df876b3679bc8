#include "engine/graphics/CameraDepthHelper.h"

#include "engine/graphics/Camera.h"
#include "engine/scene/SceneObject.h"

namespace platform {

void CameraDepthHelper::OnEnable() {
  _camera = Object().GetComponent<Camera>();
  // Without a camera there is nothing to render depth for.
  _depthTextureMode = renderDepth && _camera ? DepthTextureMode::Depth : DepthTextureMode::None;
}

}  // namespace platform
