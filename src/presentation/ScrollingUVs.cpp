/*
 * Adds to a texture offset every frame and writes it to the image, or to the mesh renderer if
 * there is no image.
 */
#include "presentation/ScrollingUVs.h"

#include "platform/Engine.h"
#include "platform/Renderer.h"
#include "platform/SceneObject.h"
#include "platform/ui/Image.h"

using namespace platform;

namespace Zundral {

void ScrollingUVs::Start() {
  _imageRenderer = Object().GetComponent<Image>();
  _meshRenderer = Object().GetComponent<MeshRenderer>();
}

void ScrollingUVs::LateUpdate() {
  // Never wrapped: at the default rate it reaches (3, 0) after 3 s.
  _uvOffset += _uvAnimationRate * GetEngine().GetTime().deltaTime;
  if (Image* image = _imageRenderer.Get())
    image->material().SetTextureOffset(_textureName, _uvOffset);
  else if (MeshRenderer* mesh = _meshRenderer.Get())
    mesh->material().SetTextureOffset(_textureName, _uvOffset);
}

}  // namespace Zundral
