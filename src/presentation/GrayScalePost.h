#pragma once
// Passes the picture of the camera on its object through a grey-scale shader: a full-screen
// pass the renderer applies after drawing, present while this component is enabled.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class Camera;
class Material;
}  // namespace platform

class GrayScalePost : public platform::Component {
 public:
  GrayScalePost();
  ~GrayScalePost() override;

  /// Shader the pass is drawn with.
  std::string _grayShader = "Hidden/Grayscale";

  /// The pass's material, built before the first frame; nullptr until then.
  platform::Material* PassMaterial() const { return _material.get(); }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Attach();
  void Detach();

  std::unique_ptr<platform::Material> _material;
  platform::Ref<platform::Camera> _camera;  // the camera the pass was added to
};
