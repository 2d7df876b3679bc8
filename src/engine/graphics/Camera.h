#pragma once
// A viewpoint the renderer draws the scene from: a perspective projection over the whole
// screen, looking along its object's +Z with +Y up (a left-handed view space). The object's
// scale is ignored. Enabled cameras on active objects are listed in CameraRegistry.
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Lifetime.h"

namespace platform {

class Camera : public Component {
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60;
  /// Distances along the view axis, in world units.
  float nearClipPlane = 0.3f, farClipPlane = 1000;
  /// Colour the screen is cleared to (RGBA, linear).
  Vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1};
  /// The sky behind the scene fades from `backgroundColor` at the horizon to this overhead, as
  /// far as its alpha says (0, the default, leaves the background flat).
  Vec4 skyColor{0, 0, 0, 0};
  /// Distance fog: surfaces fade towards `fogColor` from `fogStart` to `fogEnd` units from the
  /// camera, by at most `fogDensity`; none while fogEnd is not beyond fogStart.
  Vec4 fogColor{0, 0, 0, 1};
  float fogStart = 0, fogEnd = 0, fogDensity = 1;
  /// Layers drawn by this camera (bit per layer).
  int cullingMask = -1;
  /// Full-screen passes the renderer applies in this order after drawing; empty Refs are skipped.
  std::vector<Ref<Material>> postProcess;

  /// Appends a pass unless already present (an effect adds its material while it is enabled).
  void AddPostProcess(Material* material);
  void RemovePostProcess(Material* material);

  /// The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* Main(Engine& engine);

  /// Screen width over height, from Display.
  float Aspect() const;
  /// World to view space (camera at the origin looking along +Z).
  Mat4 ViewMatrix() const;
  /// View to clip space; depth maps to [-1, 1] at the near and far planes.
  Mat4 ProjectionMatrix() const;
  /// A pixel (x, y from the bottom-left corner) at `pixel.z` units in front of the camera along
  /// its forward axis, as a world point.
  Vec3 ScreenToWorldPoint(const Vec3& pixel) const;
  /// A world point as a pixel (bottom-left origin) with z = its distance along the forward axis
  /// (negative behind the camera).
  Vec3 WorldToScreenPoint(const Vec3& world) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

using CameraRegistry = ComponentRegistry<Camera>;

}  // namespace platform
