/*
 * Builds the view and projection matrices and converts between pixels and world points from the
 * same pose and field of view. The screen size is read from Display on each call, so results
 * follow a resize. The enable, disable and destroy hooks maintain the registry that Main searches.
 */
#include "engine/graphics/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/graphics/Display.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace platform {

void Camera::AddPostProcess(Material* material) {
  if (!material) return;
  for (auto& pass : postProcess)
    if (pass == material) return;
  postProcess.emplace_back(material);
}

void Camera::RemovePostProcess(Material* material) {
  postProcess.erase(std::remove_if(postProcess.begin(), postProcess.end(),
                                   [&](const Ref<Material>& r) { return r == material; }),
                    postProcess.end());
}

Camera* Camera::Main(Engine& engine) {
  static const InternedName kMainCamera("MainCamera");
  // With several matching cameras, the registry's order decides which one is returned.
  for (Camera* c : CameraRegistry::Of(engine).Items())
    if (c && c->IsActiveAndEnabled() && c->Object().tag == kMainCamera) return c;
  return nullptr;
}

float Camera::Aspect() const { return Display::Of(GetEngine()).Aspect(); }

Mat4 Camera::ViewMatrix() const {
  const SceneObject& o = Object();
  // The conjugate of a unit quaternion is its inverse, so a point is first moved relative to the
  // camera and then turned into its axes.
  return glm::mat4_cast(glm::conjugate(o.Rotation())) * glm::translate(Mat4(1), -o.Position());
}

Mat4 Camera::ProjectionMatrix() const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), Aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& pixel) const {
  const Display& d = Display::Of(GetEngine());
  // At least one pixel each way, so the divisions below stay defined when the display has no size.
  float w = static_cast<float>(std::max(d.width, 1)), h = static_cast<float>(std::max(d.height, 1));
  // Pixel to [-1, 1], then scaled out to the frustum's half-extent at that depth.
  float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f) * pixel.z;
  // With a 60 degree field of view and pixel.z = 10, halfHeight is about 5.77, so y = h lands 5.77
  // units above the axis and y = h / 2 on it.
  Vec3 view{(pixel.x / w * 2 - 1) * halfHeight * (w / h), (pixel.y / h * 2 - 1) * halfHeight,
            pixel.z};
  const SceneObject& o = Object();
  return o.Position() + o.Rotation() * view;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Display& d = Display::Of(GetEngine());
  float w = static_cast<float>(std::max(d.width, 1)), h = static_cast<float>(std::max(d.height, 1));
  const SceneObject& o = Object();
  Vec3 view = glm::conjugate(o.Rotation()) * (world - o.Position());
  float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f) * view.z;
  // In the camera's own plane the perspective divide has no result, so the screen centre stands
  // in.
  if (std::abs(halfHeight) < 1e-12f) return {w * 0.5f, h * 0.5f, view.z};
  // Behind the camera halfHeight is negative, which mirrors x and y; callers must check the sign
  // of z before using the pixel.
  float ndcX = view.x / (halfHeight * (w / h)), ndcY = view.y / halfHeight;
  return {(ndcX + 1) * 0.5f * w, (ndcY + 1) * 0.5f * h, view.z};
}

void Camera::OnEnable() { CameraRegistry::Of(GetEngine()).Add(this); }
void Camera::OnDisable() { CameraRegistry::Of(GetEngine()).Remove(this); }
void Camera::OnDestroy() { CameraRegistry::Of(GetEngine()).Remove(this); }

}  // namespace platform
