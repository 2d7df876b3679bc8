#include "presentation/VFXWaterPipe.h"

#include "engine/graphics/Renderer.h"
#include "engine/scene/SceneObject.h"

using namespace platform;

namespace {
// Squared distance under which the pipe counts as standing still, world units squared.
constexpr float kMovedEpsilon = 1e-10f;
// World units across the water's UV range.
constexpr float kUvSpan = 10;
}  // namespace

void VFXWaterPipe::Start() {
  if (SceneObject* water = _water.Get()) _rend = water->GetComponent<Renderer>();
  if (SceneObject* pipe = _pipe.Get()) _oldPos = _newPos = pipe->Position();
}

void VFXWaterPipe::Update() {
  SceneObject* pipe = _pipe.Get();
  if (!_water || !pipe) return;
  _oldPos = pipe->Position();
  Vec3 moved = _oldPos - _newPos;
  if (glm::dot(moved, moved) >= kMovedEpsilon) {
    if (Renderer* rend = _rend.Get()) {
      static const InternedName kCentreU("_CU"), kCentreV("_CV");
      Material& material = rend->material();
      material.SetFloat(kCentreU, 0.5f - _oldPos.x / kUvSpan);
      material.SetFloat(kCentreV, 0.5f - _oldPos.z / kUvSpan);
    }
  }
  _newPos = _oldPos;
}
