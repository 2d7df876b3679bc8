#pragma once
// Small helpers shared by test tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/MathUtil.h"

namespace testutil {

/// Names each case of a parameterised table after its `name` field.
struct ByName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& p) const {
    return p.param.name;
  }
};

/// The angle between two rotations, in degrees.
inline float DegreesBetween(platform::Quat a, platform::Quat b) {
  return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

}  // namespace testutil
