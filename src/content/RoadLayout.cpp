#include "content/RoadLayout.h"

#include <algorithm>
#include <cmath>

#include "content/Ambient.h"
#include "content/RoadSurface.h"
#include "content/SceneKit.h"
#include "content/Scenery.h"
#include "engine/graphics/StaticGeometry.h"
#include "engine/motion/SplinePath.h"
#include "engine/scene/Engine.h"

using namespace platform;

namespace Zundral::content {
namespace {
constexpr float kPi = 3.14159265f;

// Adds only the points between the two angles, since the straights already supply both ends. Angle
// 0 lies on the heaven line and 180 on the hell line: with radius 45 round x 75, 90 degrees at
// centreZ 360 gives (75, 0, 405).
void AddTurn(std::vector<Vec3>& pts, float centreZ, float fromDeg, float toDeg, int steps) {
  const float radius = (RoadShape::kHellX - RoadShape::kHeavenX) * 0.5f;
  const float centreX = (RoadShape::kHellX + RoadShape::kHeavenX) * 0.5f;
  for (int i = 1; i < steps; ++i) {
    float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) *
              kPi / 180;
    pts.emplace_back(centreX - radius * std::cos(a), 0, centreZ + radius * std::sin(a));
  }
}

}  // namespace

// Outside 0 to kLength the clamp makes the swing vanish, leaving the plain base line. At z = 40
// the envelope is about 0.34 and the wave 1, so heaven gives about 33.4.
float StraightX(float z, bool hell) {
  float base = hell ? RoadShape::kHellX : RoadShape::kHeavenX;
  // The swing fades out towards both ends so the straights meet the turns head on.
  float envelope = std::sin(kPi * std::clamp(z / RoadShape::kLength, 0.0f, 1.0f));
  return base + RoadShape::kWiggle * envelope * std::sin(z * 2 * kPi / RoadShape::kWigglePeriod);
}

std::vector<Vec3> RoadPoints() {
  std::vector<Vec3> pts;
  for (float z = 0; z <= RoadShape::kLength; z += 20) pts.emplace_back(StraightX(z, false), 0, z);
  AddTurn(pts, RoadShape::kLength, 0, 180, 8);
  // Runs downwards because hell is travelled towards -z; the order of the points is the direction
  // of travel.
  for (float z = RoadShape::kLength; z >= 0; z -= 20) pts.emplace_back(StraightX(z, true), 0, z);
  AddTurn(pts, 0, 180, 360, 8);
  return pts;
}

SplinePath* BuildRoad(Engine& e) {
  SceneObject* road = e.CreateObject(kRoadName);
  auto* path = road->AddComponent<SplinePath>();
  path->points = RoadPoints();
  path->closed = true;
  path->Rebuild();

  BuildRoadSurface(e, kit::Empty(e, road, "Tiles"), *path);
  // Ground of each side: a flat slab whose top lies at -0.3, reaching 200 units past both ends
  // of the road. A slab rather than a plane, so it draws in the one call of every cube.
  const float groundZ = RoadShape::kLength * 0.5f, groundLength = RoadShape::kLength + 400;
  kit::Part(e, road, "HeavenGround", kit::Mesh::Cube, Vec3(-60, -0.35f, groundZ),
            Vec3(270, 0.1f, groundLength), kit::Rgb(135, 190, 245));
  kit::Part(e, road, "HellGround", kit::Mesh::Cube, Vec3(210, -0.35f, groundZ),
            Vec3(270, 0.1f, groundLength), kit::Rgb(48, 14, 16));
  BuildScenery(e, kit::Empty(e, road, "Scenery"), PlanScenery(*path, AmbientFootprints()));
  // None of it moves again: drawn from batches a stretch of road at a time.
  StaticGeometry::Of(e).Combine(*road);
  return path;
}

}  // namespace Zundral::content
