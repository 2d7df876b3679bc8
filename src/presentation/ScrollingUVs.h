#pragma once
// Scrolls a texture across the image or the mesh on the same object (the win banner's shine).
#include "engine/core/InternedName.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class Image;
class MeshRenderer;
}  // namespace platform

namespace Zundral {

class ScrollingUVs : public platform::Component {
 public:
  /// Texture offset added per second of game time (UV units).
  platform::Vec2 _uvAnimationRate{1, 0};
  /// Texture property that scrolls.
  platform::InternedName _textureName{"_MainTex"};

  void Start() override;
  void LateUpdate() override;

  /// The offset accumulated so far (UV units).
  platform::Vec2 UvOffset() const { return _uvOffset; }

 private:
  platform::Vec2 _uvOffset{0};
  platform::Ref<platform::Image> _imageRenderer;
  platform::Ref<platform::MeshRenderer> _meshRenderer;
};

}  // namespace Zundral
