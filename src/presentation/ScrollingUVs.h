#pragma once
// Scrolls a texture across the image or the mesh on the same object (the win banner's shine).
#include "platform/Component.h"
#include "platform/InternedName.h"
#include "platform/Lifetime.h"
#include "platform/MathUtil.h"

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
