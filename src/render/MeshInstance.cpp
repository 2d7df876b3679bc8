/*
 * Derives what the programs and the draw order need from a material or a placement matrix, with
 * independent functions that keep no state.
 */
#include "render/MeshInstance.h"

#include <algorithm>
#include <cmath>

#include "render/ShaderTraits.h"

namespace soulroad::render {
namespace {

using platform::Mat4;
using platform::Vec3;
using platform::Vec4;

const platform::InternedName kGlossiness("_Glossiness"), kEmission("_Emission");
const platform::InternedName kCentreU("_CU"), kCentreV("_CV");

}  // namespace

Vec4 ShadingOf(const platform::Material& m) {
  float unlit = ShaderTraits::Of(m.shader).unlit ? 1.0f : 0.0f;
  // A missing property gives 0.15; a stored 1.4 is clamped to 1.
  float gloss = m.HasFloat(kGlossiness) ? std::clamp(m.GetFloat(kGlossiness), 0.0f, 1.0f) : 0.15f;
  float emission = std::max(m.GetFloat(kEmission), 0.0f);
  return {unlit, gloss, emission, 0};
}

bool IsWater(const platform::Material& m) { return ShaderTraits::Of(m.shader).water; }

Vec4 WaterOf(const platform::Material& m) {
  // Both coordinates must be present for the centre to count.
  bool centred = m.HasFloat(kCentreU) && m.HasFloat(kCentreV);
  return {m.GetFloat(kCentreU), m.GetFloat(kCentreV), 0, centred ? 1.0f : 0.0f};
}

bool IsTransparent(const platform::Material& m) {
  return m.color.w < 0.999f || ShaderTraits::Of(m.shader).transparent;
}

// A scale of (-1, 1, 1) has determinant -1; two negative axes cancel out.
bool Mirrored(const Mat4& m) { return glm::determinant(glm::mat3(m)) < 0; }

float MaxScale(const Mat4& m) {
  // Columns are the scaled axes. Comparing squares needs one root: scales 1, 2, 3 give 3.
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

}  // namespace soulroad::render
