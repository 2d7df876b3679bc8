/*
 * Adds rate times frame time to a running offset and writes it to the material's texture each
 * frame. At the default rate, half a second moves the texture 0.5 along u.
 */
#include "presentation/ScrollingUVs.h"

#include "engine/graphics/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

using namespace platform;

namespace Zundral {

void ScrollingUVs::Start() {
  _imageRenderer = Object().GetComponent<Image>();
  _meshRenderer = Object().GetComponent<MeshRenderer>();
}

void ScrollingUVs::LateUpdate() {
  _uvOffset += _uvAnimationRate * GetEngine().GetTime().deltaTime;
  // The image wins if the object has both; the mesh is used only without one.
  if (Image* image = _imageRenderer.Get())
    image->material().SetTextureOffset(_textureName, _uvOffset);
  else if (MeshRenderer* mesh = _meshRenderer.Get())
    mesh->material().SetTextureOffset(_textureName, _uvOffset);
}

}  // namespace Zundral
