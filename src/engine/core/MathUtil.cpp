#include "engine/core/MathUtil.h"

#include <cmath>

namespace platform {

Quat EulerToQuat(const Vec3& d) {
  Vec3 r = glm::radians(d);
  Quat qy = glm::angleAxis(r.y, kUp);
  Quat qx = glm::angleAxis(r.x, kRight);
  Quat qz = glm::angleAxis(r.z, kForward);
  return qy * qx * qz;  // z applied first, y last
}

float Repeat360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;  // fmod of a tiny negative can round up to exactly 360
  return r;
}

float DeltaAngle(float a, float b) {
  float d = Repeat360(b - a);
  return d > 180.0f ? d - 360.0f : d;
}

Vec3 QuatToEuler(const Quat& qIn) {
  // For R = Ry * Rx * Rz: R[2] (forward column) = (cx*sy, -sx, cx*cy) and row 1 = (cx*sz, cx*cz,
  // -sx).
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
    z = 0;
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return {Repeat360(glm::degrees(x)), Repeat360(glm::degrees(y)), Repeat360(glm::degrees(z))};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  float len = glm::length(forwardIn);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  Vec3 f = forwardIn / len;
  Vec3 right = glm::cross(upIn, f);
  if (glm::length(right) < 1e-6f) {
    // Forward parallel to up: pick any right-angle axis.
    right = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
    right = glm::cross(f, right);
  }
  right = glm::normalize(right);
  Vec3 up = glm::cross(f, right);
  glm::mat3 m(right, up, f);
  return glm::normalize(glm::quat_cast(m));
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDelta) {
  Vec3 d = to - from;
  float dist = glm::length(d);
  if (dist <= maxDelta || dist == 0.0f) return to;
  return from + d / dist * maxDelta;
}

}  // namespace platform
