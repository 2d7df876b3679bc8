#pragma once
// The looping road: a heaven side (world x at most 75) and a hell side (x above 75), joined by
// two turns. Numbers of the shape live here, in one place.
#include <vector>

#include "engine/core/MathUtil.h"

namespace platform {
class Engine;
class SceneObject;
class SplinePath;
}  // namespace platform

namespace Zundral::content {

struct RoadShape {
  static constexpr float kHeavenX = 30;  // centre line of the heaven straight
  static constexpr float kHellX = 120;   // centre line of the hell straight
  static constexpr float kSideX = 75;    // the border between the two sides
  static constexpr float kLength = 360;  // length of each straight along z
  static constexpr float kWiggle = 10;   // sideways swing of the straights
  static constexpr float kWigglePeriod = 160;
  static constexpr float kWidth = 11;   // road width
  static constexpr float kSegment = 4;  // length of one road tile
};

/// Centre-line x of a straight at z (heaven side when `hell` is false).
float StraightX(float z, bool hell);
/// The authored points of the closed road path, in order of travel (heaven goes +z).
std::vector<platform::Vec3> RoadPoints();
/// The name of the road's root object.
inline constexpr const char* kRoadName = "Road";
/// Builds the road: path, tiles, ground of both sides and scenery; returns the path.
platform::SplinePath* BuildRoad(platform::Engine& e);

}  // namespace Zundral::content
