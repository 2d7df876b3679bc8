/*
 * Keeps a grey-scale material on the camera of the same object for as long as the component is
 * enabled. Attach notes in _camera where it added the pass, so Detach can take it off that same
 * camera.
 */
#include "presentation/GrayScalePost.h"

#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/scene/SceneObject.h"

using namespace platform;

GrayScalePost::GrayScalePost() = default;
GrayScalePost::~GrayScalePost() = default;

void GrayScalePost::Start() {
  _material = Material::Create(_grayShader);
  // The first enabling came before the material existed.
  if (IsActiveAndEnabled()) Attach();
}

void GrayScalePost::OnEnable() { Attach(); }
void GrayScalePost::OnDisable() { Detach(); }

void GrayScalePost::Attach() {
  if (!_material) return;
  Camera* camera = Object().GetComponent<Camera>();
  if (!camera) return;
  camera->AddPostProcess(_material.get());
  _camera = camera;
}

void GrayScalePost::Detach() {
  // _camera is set only after a pass was added, so disabling with no material or no camera removes
  // nothing.
  if (Camera* camera = _camera.Get()) camera->RemovePostProcess(_material.get());
  _camera.Reset();
}
