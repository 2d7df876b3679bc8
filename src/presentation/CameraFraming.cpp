/*
 * Keeps the camera views placed for the current aspect ratio: LateUpdate compares it with the one
 * last fitted, and on a change Fit stores it and runs each set view through ShapeFor and Place.
 * The stored aspect starts at 0, so the first frame with a real one places the views too.
 */
#include "presentation/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Display.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

using namespace platform;

namespace Zundral {
namespace {

// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped.
bool Rests(const SceneObject& camera, const SceneObject& view) {
  return glm::length(camera.LocalPosition() - view.LocalPosition()) < 0.01f &&
         std::abs(glm::dot(camera.LocalRotation(), view.LocalRotation())) > 0.99999f;
}

}  // namespace

void CameraFraming::LateUpdate() {
  float aspect = Display::Of(GetEngine()).Aspect();
  if (aspect == _aspect) return;
  SceneObject* cam = camera.Get();
  SceneObject* resting = nullptr;
  for (const View& v : views)
    if (cam && v.view && Rests(*cam, *v.view)) resting = v.view.Get();
  // Fit moves the views, so the resting one has to be found before it; if several match, the last
  // in the list wins.
  Fit(aspect);
  if (resting) {
    cam->SetLocalPosition(resting->LocalPosition());
    cam->SetLocalRotation(resting->LocalRotation());
  }
}

void CameraFraming::Fit(float aspect) {
  _aspect = aspect;
  for (const View& v : views)
    if (v.view) Place(*v.view, ShapeFor(v, aspect));
}

ViewShape CameraFraming::ShapeFor(const View& view, float aspect) {
  // Blended on the logarithm of the aspect, so 1:1 lies halfway between 9:16 and 16:9.
  float t = std::clamp(
      std::log(std::max(aspect, 0.01f) / kTallAspect) / std::log(kWideAspect / kTallAspect), 0.0f,
      1.0f);
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  const ViewShape &a = view.tall, &b = view.wide;
  return {mix(a.around, b.around), mix(a.distance, b.distance), mix(a.height, b.height),
          mix(a.pitch, b.pitch)};
}

void CameraFraming::Place(SceneObject& object, const ViewShape& shape) {
  float r = glm::radians(shape.around);
  // With around 90 and distance 10 the object sits at x = -10, z = 0 and, yawed by 90, looks along
  // +X.
  object.SetLocalPosition(
      Vec3(-shape.distance * std::sin(r), shape.height, -shape.distance * std::cos(r)));
  object.SetLocalEulerAngles(Vec3(shape.pitch, shape.around, 0));
}

}  // namespace Zundral
