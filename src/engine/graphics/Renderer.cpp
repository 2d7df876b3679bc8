/*
 * Lists the renderer from Awake to OnDestroy, either with the static geometry or in the registry,
 * as _static says. Enabling and disabling keep the listing and only notify the static geometry.
 */
#include "engine/graphics/Renderer.h"

#include "engine/graphics/StaticGeometry.h"

namespace platform {

void Renderer::Awake() {
  _listed = true;
  if (_static)
    StaticGeometry::Of(GetEngine()).Add(this);
  else
    RendererRegistry::Of(GetEngine()).Add(this);
}

void Renderer::OnDestroy() {
  // This must pick the same list that holds the renderer since Awake.
  if (_static)
    StaticGeometry::Of(GetEngine()).Remove(this);
  else
    RendererRegistry::Of(GetEngine()).Remove(this);
  _listed = false;
}

void Renderer::OnEnable() {
  if (_staticIndex >= 0) StaticGeometry::Of(GetEngine()).Changed();
}

void Renderer::OnDisable() {
  if (_staticIndex >= 0) StaticGeometry::Of(GetEngine()).Changed();
}

}  // namespace platform
