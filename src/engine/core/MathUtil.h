#pragma once
// Maths conventions of the engine: Y up, Z forward, X right (a left-handed frame). Euler angles
// are degrees applied Z first, then X, then Y; angles read back lie in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Rotation from Euler degrees (z, then x, then y).
Quat EulerToQuat(const Vec3& degrees);
/// Euler degrees of a rotation, each in [0, 360).
Vec3 QuatToEuler(const Quat& q);
/// Rotation whose forward (+Z) looks along `forward` with its up as near `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
/// Angle in [0, 360).
float Repeat360(float degrees);
/// Signed difference b - a folded into (-180, 180].
float DeltaAngle(float a, float b);
/// Linear interpolation of a vector, t unclamped.
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
/// Moves `from` towards `to` by at most `maxDelta`, never overshooting.
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDelta);

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

}  // namespace platform
