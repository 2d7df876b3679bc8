/*
 * Computes the centre line of a closed loop from two swaying straights and two half-circle turns,
 * then dresses it with tiles, edges, ground and scenery. BuildRoad feeds RoadPoints into a spline
 * path, and everything beside or on the road is placed by sampling that path at distances along
 * it. StraightX is the shared source for the straights, so objects placed through it stay on the
 * centre line.
 */
#include "content/RoadLayout.h"

#include <algorithm>
#include <cmath>

#include "content/SceneKit.h"
#include "platform/Engine.h"
#include "platform/SplinePath.h"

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

void Scenery(Engine& e, SceneObject* parent, const SplinePath& path) {
  // Clouds and pillars beside the heaven road, rocks and embers beside the hell road.
  for (float d = 30; d < path.Length(); d += 26) {
    Vec3 p = path.PositionAt(d);
    Vec3 t = path.TangentAt(d);
    Vec3 side = glm::normalize(glm::cross(kUp, t));
    bool hell = p.x > RoadShape::kSideX;
    for (float s : {-1.0f, 1.0f}) {
      // The remainder varies the distance without randomness: at d = 30 it is 2, so the object
      // stands 5.5 + 10 + 2 = 17.5 from the centre line.
      Vec3 at = p + side * s * (RoadShape::kWidth * 0.5f + 10 + std::fmod(d, 7.0f));
      if (!hell) {
        kit::Part(e, parent, "Cloud", kit::Mesh::Sphere, at + Vec3(0, -0.4f, 0),
                  Vec3(5.0f, 1.8f, 3.6f), kit::Rgb(255, 255, 255));
        kit::Part(e, parent, "Pillar", kit::Mesh::Cylinder, at + Vec3(-s * 4, 3, 3),
                  Vec3(0.8f, 3, 0.8f), kit::Rgb(235, 225, 200));
      } else {
        kit::Part(e, parent, "Rock", kit::Mesh::Cube, at + Vec3(0, 0.8f, 0), Vec3(2.6f, 1.6f, 2),
                  kit::Rgb(45, 25, 25), Vec3(0, d, 12));
        kit::Part(e, parent, "Ember", kit::Mesh::Sphere, at + Vec3(1.5f, 0.3f, 2.5f),
                  Vec3(1.2f, 0.5f, 1.2f), kit::Rgb(255, 110, 30));
      }
    }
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
  SceneObject* road = e.CreateObject("Road");
  auto* path = road->AddComponent<SplinePath>();
  path->points = RoadPoints();
  path->closed = true;
  path->Rebuild();

  SceneObject* tiles = kit::Empty(e, road, "Tiles");
  for (float d = 0; d < path->Length(); d += RoadShape::kSegment) {
    Vec3 p = path->PositionAt(d + RoadShape::kSegment * 0.5f);
    Vec3 t = path->TangentAt(d + RoadShape::kSegment * 0.5f);
    bool hell = p.x > RoadShape::kSideX;
    // The extra 0.3 of length overlaps neighbouring tiles to cover gaps at bends, and the drop of
    // 0.1 puts the top face at path height.
    SceneObject* tile = kit::Part(e, tiles, "Tile", kit::Mesh::Cube, p + Vec3(0, -0.1f, 0),
                                  Vec3(RoadShape::kWidth, 0.2f, RoadShape::kSegment + 0.3f),
                                  hell ? kit::Rgb(95, 28, 24) : kit::Rgb(240, 226, 190));
    tile->SetRotation(LookRotation(t));
    // Edge lines make the bends readable from above.
    for (float s : {-1.0f, 1.0f}) {
      // Measured in the tile's scaled space: 0.47 of width 11 is about 5.2 from the centre.
      kit::Part(e, tile, "Edge", kit::Mesh::Cube, Vec3(s * 0.47f, 0.6f, 0), Vec3(0.04f, 0.6f, 1.0f),
                hell ? kit::Rgb(255, 90, 30) : kit::Rgb(255, 205, 90));
    }
  }
  // Ground of each side: a plane is 10 by 10 at scale 1.
  // Each reaches 200 units past both ends of the road.
  const float groundZ = RoadShape::kLength * 0.5f, groundLength = (RoadShape::kLength + 400) / 10;
  // Spans x -195 to 75, meeting the hell plane at the border, just below the tiles.
  kit::Part(e, road, "HeavenGround", kit::Mesh::Plane, Vec3(-60, -0.3f, groundZ),
            Vec3(27, 1, groundLength), kit::Rgb(135, 190, 245));
  kit::Part(e, road, "HellGround", kit::Mesh::Plane, Vec3(210, -0.3f, groundZ),
            Vec3(27, 1, groundLength), kit::Rgb(48, 14, 16));
  Scenery(e, kit::Empty(e, road, "Scenery"), *path);
  return path;
}

}  // namespace Zundral::content
