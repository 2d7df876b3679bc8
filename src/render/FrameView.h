#pragma once
// What one frame is drawn from: the camera's matrices and axes, and the lights in use.
#include <array>
#include <cstdint>

#include "engine/core/MathUtil.h"

namespace soulroad::render {

/// Most lights shaded at once; the mesh shader loops over this many at most.
inline constexpr int kMaxLights = 8;

struct FrameView {
  platform::Mat4 view{1}, projection{1}, viewProjection{1};
  platform::Vec3 position{0}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  /// Layers the camera draws.
  int cullingMask = -1;
  /// Pixels of the scene's target covered by one world unit seen face-on one unit in front of
  /// the camera.
  float pixelsPerUnitAtUnitDepth = 1;
  /// Scaled seconds since the level loaded, for surfaces that move by themselves (water).
  float time = 0;
  /// Distance fog: the colour surfaces fade to, and (start, 1 / (end - start), density); a
  /// density of 0 is no fog.
  platform::Vec3 fogColor{0};
  platform::Vec3 fog{0};
  /// The rim light on figures.
  platform::Vec3 rimColor{0.34f, 0.32f, 0.28f};

  /// Lights in shader form (see the mesh shader), and the layers each one lights.
  int lightCount = 0;
  std::array<platform::Vec4, kMaxLights> lightVector{};
  std::array<platform::Vec4, kMaxLights> lightColor{};
  std::array<int, kMaxLights> lightLayers{};

  /// Whether the camera draws objects of `layer`.
  bool SeesLayer(int layer) const {
    return layer >= 0 && layer < 32 && ((static_cast<uint32_t>(cullingMask) >> layer) & 1u) != 0;
  }
  /// Bit i set when light i reaches objects of `layer`.
  uint32_t LightMaskFor(int layer) const {
    uint32_t mask = 0;
    for (int i = 0; i < lightCount; ++i)
      if (layer >= 0 && layer < 32 &&
          ((static_cast<uint32_t>(lightLayers[static_cast<size_t>(i)]) >> layer) & 1u))
        mask |= 1u << i;
    return mask;
  }
  /// The view frustum's six planes (xyz inward normal, w offset), for culling.
  std::array<platform::Vec4, 6> frustum{};

  /// Takes the frustum planes from viewProjection (call after setting it).
  void UpdateFrustum() {
    // Rows of the matrix combined give the planes of the clip volume -w <= x, y, z <= w.
    const platform::Mat4 m = glm::transpose(viewProjection);
    for (int i = 0; i < 3; ++i) {
      frustum[static_cast<size_t>(2 * i)] = m[3] + m[i];
      frustum[static_cast<size_t>(2 * i + 1)] = m[3] - m[i];
    }
    for (auto& p : frustum) p /= glm::length(platform::Vec3(p));
  }
  /// Whether a sphere reaches into the view at all.
  bool SphereVisible(const platform::Vec3& centre, float radius) const {
    for (const auto& p : frustum)
      if (glm::dot(platform::Vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
  /// Whether an axis-aligned box reaches into the view at all: for each plane, its corner
  /// furthest along the plane's normal lies inside.
  bool BoxVisible(const platform::Vec3& lo, const platform::Vec3& hi) const {
    for (const auto& p : frustum) {
      platform::Vec3 corner(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
      if (glm::dot(platform::Vec3(p), corner) + p.w < 0) return false;
    }
    return true;
  }
  /// Distance of a world point along the view axis.
  float Depth(const platform::Vec3& world) const { return glm::dot(world - position, forward); }
};

}  // namespace soulroad::render
