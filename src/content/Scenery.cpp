/*
 * Plans scenery spots along a road path and then builds a prop at each. PlanScenery walks the path
 * once per band and side, draws a candidate at each step, and keeps it only if it clears the props
 * kept so far, the keep-out discs, the road and the runner's view. BuildScenery turns the
 * resulting list into objects: a root per spot, filled with parts by the function for its kind.
 * Both draw from local generators, so the result depends only on the path, the keep-out discs and
 * the constants here.
 */
#include "content/Scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/RoadLayout.h"
#include "content/SceneKit.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/motion/SplinePath.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

using namespace platform;

namespace Zundral::content {
namespace {

// Numbers of the scenery's lay-out, in one place.
struct SceneryTuning {
  // Starts the planning generator and is also mixed into every prop's own seed, so a new value
  // changes both where props stand and how each one looks.
  static constexpr uint32_t kSeed = 0x5CE4E21u;
  // Two bands a side: props close to the road, and larger ones further out behind them.
  static constexpr float kNearStep[2] = {11, 18}, kNearOffset[2] = {0.5f, 8};
  // Offsets run from the clearance line to a prop's near edge. A near cloud of size 1.25 at offset
  // 8 reaches 8 + 2 * 3.875 = 15.75, beyond the far band's start at 12, so the bands can overlap
  // and PlanScenery's spacing test has to keep them apart.
  static constexpr float kFarStep[2] = {34, 52}, kFarOffset[2] = {12, 38};
  static constexpr float kGap = 0.8f;  // between two footprints
  // Seen from behind the runner, a prop must not stand between it and the road ahead.
  static constexpr float kViewBehind = 10, kViewAhead = 55, kViewStep = 5;
};

struct KindLook {
  float radius;      // footprint at size 1
  float weightNear;  // chance of the kind among its side's near props
  float weightFar;
};
// Indexed by the PropKind value, so rows must stay in the enum's order, with the heaven kinds
// filling the first half. Weights are relative within one side and band and need not add up to a
// fixed sum.
constexpr KindLook kLooks[kPropKindCount] = {
    {3.1f, 3, 4},     // Cloud
    {0.9f, 2, 2},     // Column
    {1.6f, 3, 0},     // Bush
    {1.6f, 2, 1},     // BlossomTree
    {2.7f, 0, 3},     // Island
    {2.4f, 1, 5},     // Spire
    {1.8f, 3, 1},     // Boulder
    {2.7f, 2, 0.5f},  // LavaPool
    {1.3f, 2, 1},     // Crystals
    {1.7f, 2, 1},     // DeadTree
};

// A xorshift generator: the sequence follows from the seed alone, so adding, removing or
// reordering a draw changes everything drawn after it from the same instance.
class Rng {
 public:
  // Zero has to be replaced: shifting and xoring zero gives zero again, and each draw would then
  // return 0. BuildScenery's mixed seed can come out as zero.
  explicit Rng(uint32_t seed) : _state(seed ? seed : 1) {}
  float Next() {  // [0, 1)
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and never
    // rounds up to 1.
    return static_cast<float>(_state >> 8) * (1.0f / 16777216.0f);
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

 private:
  uint32_t _state;
};

PropKind Pick(Rng& rng, bool hell, bool far) {
  const int first = hell ? static_cast<int>(PropKind::Spire) : 0, count = kPropKindCount / 2;
  float total = 0;
  for (int k = first; k < first + count; ++k)
    total += far ? kLooks[k].weightFar : kLooks[k].weightNear;
  float pick = rng.Next() * total;
  for (int k = first; k < first + count; ++k) {
    pick -= far ? kLooks[k].weightFar : kLooks[k].weightNear;
    if (pick < 0) return static_cast<PropKind>(k);
  }
  // Reached only if rounding leaves a remainder that no weight took below zero.
  return static_cast<PropKind>(first + count - 1);
}

// The result's y holds world Z, which is why ClearOfTheRoad puts at.y back into the third
// coordinate.
Vec2 Flat(Vec3 v) { return Vec2(v.x, v.z); }

// Distance from `p` to the segment a-b, on the ground.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  // Clamping keeps the closest point between the ends: for a = (0, 0), b = (10, 0), p = (13, 4), t
  // is 1.3, cut to 1, and the distance is 5. The 1e-6 floor avoids dividing by zero when both ends
  // coincide.
  float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

// Whether a footprint keeps clear of the road and stays out of the lines along which a runner
// anywhere before it sees the road ahead.
bool ClearOfTheRoad(const SplinePath& path, Vec2 at, float radius) {
  using T = SceneryTuning;
  // Measured again from the nearest point of the whole path, since on a bend another stretch may
  // lie closer than the one the spot was drawn from.
  float nearest = path.NearestDistance(Vec3(at.x, 0, at.y));
  if (glm::length(at - Flat(path.PositionAt(nearest))) < kSceneryClearance + radius) return false;
  // Tries ten runner positions, 10 to 55 before the nearest point, each with an eye a further 10
  // behind, and eleven sight lines from each eye. Near the road's ends the distances passed to
  // PositionAt and TangentAt can fall below 0 or beyond the path's length.
  for (float back = T::kViewBehind; back <= T::kViewAhead; back += T::kViewStep) {
    float from = nearest - back;
    Vec2 eye = Flat(path.PositionAt(from) - path.TangentAt(from) * T::kViewBehind);
    for (float ahead = T::kViewStep; ahead <= T::kViewAhead; ahead += T::kViewStep)
      if (SegmentDistance(at, eye, Flat(path.PositionAt(from + ahead))) < radius + 1) return false;
  }
  return true;
}

// --- the props, each a few still parts standing on the ground at the object's origin ---

SceneObject* Piece(Engine& e, SceneObject* parent, const char* name, kit::Mesh mesh, Vec3 at,
                   Vec3 scale, Vec4 color, Vec3 euler = Vec3(0)) {
  return kit::Part(e, parent, name, mesh, at, scale, color, euler);
}

// An emission of 0 leaves the material's present value alone; it does not reset it.
void Gloss(SceneObject* o, float glossiness, float emission = 0) {
  Material& m = o->GetComponent<MeshRenderer>()->material();
  m.SetFloat("_Glossiness", glossiness);
  if (emission > 0) m.SetFloat("_Emission", emission);
}

// Unlit and brighter than its colour: it lights itself, also while the soul scenes dim the world.
void Glow(SceneObject* o, float emission) {
  Material& m = o->GetComponent<MeshRenderer>()->material();
  m.shader = "Unlit/Color";
  m.SetFloat("_Emission", emission);
}

constexpr Vec4 kCloud = kit::Rgb(255, 255, 255), kCloudShade = kit::Rgb(236, 244, 255);
constexpr Vec4 kMarble = kit::Rgb(248, 244, 234), kGold = kit::Rgb(245, 197, 66);
constexpr Vec4 kLeaf[2] = {kit::Rgb(126, 208, 132), kit::Rgb(168, 226, 150)};
constexpr Vec4 kBlossom[2] = {kit::Rgb(255, 196, 221), kit::Rgb(255, 226, 160)};
constexpr Vec4 kBark = kit::Rgb(186, 146, 110), kSand = kit::Rgb(222, 200, 160);
constexpr Vec4 kRock[2] = {kit::Rgb(58, 38, 42), kit::Rgb(78, 50, 50)};
constexpr Vec4 kLava = kit::Rgb(255, 106, 26), kLavaRim = kit::Rgb(30, 18, 18);
constexpr Vec4 kCrystal[2] = {kit::Rgb(255, 59, 92), kit::Rgb(255, 138, 61)};
constexpr Vec4 kDeadWood = kit::Rgb(30, 20, 22);

void Cloud(Engine& e, SceneObject* root, Rng& rng, float size) {
  // Floating low beside the road, sometimes with a smaller puff leaning on it.
  float lift = rng.Range(-0.6f, 2.2f) + (size - 1) * 2;
  // A little light of their own keeps their undersides from greying.
  Gloss(Piece(e, root, "Cloud", kit::Mesh::Puff, Vec3(0, lift, 0), Vec3(5, 2.3f, 3.6f) * size,
              kCloud),
        0.05f, 0.3f);
  if (rng.Next() < 0.35f)
    Gloss(
        Piece(e, root, "Cloud", kit::Mesh::Puff, Vec3(1.6f * size, lift - 0.5f * size, 0.9f * size),
              Vec3(3, 1.5f, 2.4f) * size, kCloudShade, Vec3(0, 70, 0)),
        0.05f, 0.3f);
}

void Column(Engine& e, SceneObject* root, Rng& rng, float size) {
  // The shaft's centre and Y scale are both half the height, treating the cylinder as two units
  // tall, so it ends at `height`, where the cap starts. With size 1 and height 5 the cap is
  // centred at 5.2 and the tip at 5.85.
  float height = rng.Range(3.5f, 6.5f) * size;
  Piece(e, root, "ColumnBase", kit::Mesh::Cube, Vec3(0, 0.2f, 0), Vec3(1.5f, 0.5f, 1.5f) * size,
        kMarble);
  Piece(e, root, "Column", kit::Mesh::Cylinder, Vec3(0, height * 0.5f, 0),
        Vec3(0.9f * size, height * 0.5f, 0.9f * size), kMarble);
  Gloss(Piece(e, root, "ColumnCap", kit::Mesh::Cube, Vec3(0, height + 0.2f * size, 0),
              Vec3(1.55f, 0.42f, 1.55f) * size, kGold),
        0.9f, 0.15f);
  Gloss(Piece(e, root, "ColumnTip", kit::Mesh::Spike, Vec3(0, height + 0.85f * size, 0),
              Vec3(0.7f, 0.9f, 0.7f) * size, kGold),
        0.9f, 0.2f);
}

void Bush(Engine& e, SceneObject* root, Rng& rng, float size) {
  // The second puff, when there is one, takes the other green through 1 - tone, so the two stand
  // out from each other.
  int tone = rng.Next() < 0.5f ? 0 : 1;
  Piece(e, root, "Bush", kit::Mesh::Puff, Vec3(0, 0.55f * size, 0), Vec3(2.2f, 1.5f, 2) * size,
        kLeaf[tone]);
  if (rng.Next() < 0.3f)
    Piece(e, root, "Bush", kit::Mesh::Puff, Vec3(0.8f, 0.35f, 0.5f) * size,
          Vec3(1.3f, 1, 1.2f) * size, kLeaf[1 - tone], Vec3(0, 120, 0));
}

void BlossomTree(Engine& e, SceneObject* root, Rng& rng, float size) {
  Piece(e, root, "Trunk", kit::Mesh::Cylinder, Vec3(0, 1.1f * size, 0),
        Vec3(0.38f * size, 1.1f * size, 0.38f * size), kBark);
  Piece(e, root, "Crown", kit::Mesh::Puff, Vec3(0, 2.9f * size, 0), Vec3(3, 2.4f, 3) * size,
        rng.Next() < 0.6f ? kBlossom[0] : kLeaf[1], Vec3(0, rng.Range(0, 360), 0));
}

void Island(Engine& e, SceneObject* root, Rng& rng, float size) {
  // An upturned rock floating above the clouds, grass on its flat top, now and then a tree.
  float lift = rng.Range(5, 9);
  Piece(e, root, "IslandRock", kit::Mesh::Rock, Vec3(0, lift, 0), Vec3(5, 3.6f, 5) * size, kSand,
        Vec3(180, rng.Range(0, 360), 0));
  Piece(e, root, "IslandGrass", kit::Mesh::Puff, Vec3(0, lift + 1.9f * size, 0),
        Vec3(5.2f, 1.1f, 5.2f) * size, kLeaf[0]);
  // The height already contains size, so the second vector scales only X and Z; scaling Y too
  // would lift the crown off the island.
  if (rng.Next() < 0.6f)
    Piece(e, root, "Crown", kit::Mesh::Puff,
          Vec3(0.8f, lift + 3.2f * size, 0.4f) * Vec3(size, 1, size), Vec3(2, 1.8f, 2) * size,
          kBlossom[rng.Next() < 0.5f ? 0 : 1]);
}

void Spire(Engine& e, SceneObject* root, Rng& rng, float size) {
  // Both rocks are lowered by 0.3 so their feet stay below ground, also when the smaller one
  // leans. At height 10 the main rock is centred at 4.7 and the smaller, half as tall, at 2.2.
  float height = rng.Range(7, 14) * size;
  Piece(e, root, "Spire", kit::Mesh::Rock, Vec3(0, height * 0.5f - 0.3f, 0),
        Vec3(3.2f * size, height, 3 * size), kRock[0], Vec3(0, rng.Range(0, 360), 0));
  if (rng.Next() < 0.7f)
    Piece(e, root, "Spire", kit::Mesh::Rock, Vec3(1.3f * size, height * 0.25f - 0.3f, 0.6f * size),
          Vec3(1.8f * size, height * 0.5f, 1.7f * size), kRock[1],
          Vec3(rng.Range(-8, 8), rng.Range(0, 360), 0));
}

void Boulder(Engine& e, SceneObject* root, Rng& rng, float size) {
  Piece(e, root, "Boulder", kit::Mesh::Rock, Vec3(0, 0.6f * size, 0), Vec3(2.6f, 1.7f, 2.3f) * size,
        kRock[1], Vec3(0, rng.Range(0, 360), 0));
  if (rng.Next() < 0.6f)
    Piece(e, root, "Boulder", kit::Mesh::Rock, Vec3(1.0f, 0.3f, -0.6f) * size,
          Vec3(1.2f, 0.8f, 1.1f) * size, kRock[0], Vec3(0, rng.Range(0, 360), 0));
}

void LavaPool(Engine& e, SceneObject* root, Rng& rng, float size) {
  // Rim and lava are turned independently. That works because the lava's longest axis, 3.6, equals
  // the rim's shortest, so it never sticks out at any angle. Half a turn covers every look of an
  // ellipse.
  Piece(e, root, "PoolRim", kit::Mesh::Cylinder, Vec3(0, 0.02f, 0), Vec3(4.4f, 0.1f, 3.6f) * size,
        kLavaRim, Vec3(0, rng.Range(0, 180), 0));
  Glow(Piece(e, root, "Lava", kit::Mesh::Cylinder, Vec3(0, 0.1f, 0), Vec3(3.6f, 0.06f, 2.8f) * size,
             kLava, Vec3(0, rng.Range(0, 180), 0)),
       0.35f);
  // The index also picks the stone's colour, and kRock has two entries, so more stones would need
  // another way to choose it.
  for (int i = 0; i < 2; ++i) {
    float a = rng.Range(0, 6.283f);
    Piece(e, root, "PoolStone", kit::Mesh::Rock,
          Vec3(std::cos(a) * 2.1f, 0.3f, std::sin(a) * 1.7f) * size, Vec3(1.1f, 0.9f, 1) * size,
          kRock[i], Vec3(0, rng.Range(0, 360), 0));
  }
}

void Crystals(Engine& e, SceneObject* root, Rng& rng, float size) {
  const Vec4 tint = kCrystal[rng.Next() < 0.65f ? 0 : 1];
  Piece(e, root, "CrystalBed", kit::Mesh::Rock, Vec3(0, 0.25f, 0) * size,
        Vec3(2.2f, 0.8f, 2) * size, kRock[0], Vec3(0, rng.Range(0, 360), 0));
  // `at` is the shard's foot and `tilt` is in degrees; `at` and `height` are given for size 1.
  struct Shard {
    Vec3 at, tilt;
    float height;
  };
  static constexpr Shard kShards[] = {{{0, 0.2f, 0}, {0, 0, 6}, 2.6f},
                                      {{0.6f, 0.1f, 0.3f}, {14, 0, -24}, 1.7f},
                                      {{-0.55f, 0.1f, -0.2f}, {-18, 0, 20}, 1.3f}};
  for (const Shard& s : kShards) {
    Quat tilt = EulerToQuat(s.tilt);
    // Parts are placed by their centre, so half the height is turned by the tilt and added to the
    // foot, which makes the shard lean about its foot. The first one, at size 1, has its centre
    // about 0.14 to the side and 1.49 up.
    Vec3 centre = s.at * size + tilt * Vec3(0, s.height * 0.5f * size, 0);
    Gloss(Piece(e, root, "Crystal", kit::Mesh::Spike, centre,
                Vec3(0.7f * size, s.height * size, 0.7f * size), tint, s.tilt),
          0.95f, 0.45f);
  }
}

void DeadTree(Engine& e, SceneObject* root, Rng& rng, float size) {
  float height = rng.Range(2.6f, 3.6f) * size;
  Piece(e, root, "DeadTrunk", kit::Mesh::Spike, Vec3(0, height * 0.5f, 0),
        Vec3(0.55f * size, height, 0.55f * size), kDeadWood);
  // Bare branches growing up and out from the trunk at different heights and headings.
  float heading = rng.Range(0, 360);
  for (int i = 0; i < 3; ++i) {
    Vec3 euler(rng.Range(38, 58), heading + 120.0f * static_cast<float>(i), 0);
    float length = rng.Range(1.1f, 1.7f) * size;
    // Branches leave the trunk at 0.42, 0.58 and 0.74 of its height: 1.26, 1.74 and 2.22 on a
    // trunk 3 high. As with the crystals, the centre is then worked out from that foot.
    Vec3 start(0, height * (0.42f + 0.16f * static_cast<float>(i)), 0);
    Vec3 centre = start + EulerToQuat(euler) * Vec3(0, length * 0.5f, 0);
    Piece(e, root, "DeadBranch", kit::Mesh::Spike, centre, Vec3(0.24f * size, length, 0.24f * size),
          kDeadWood, euler);
  }
}

}  // namespace

// Relies on the enum listing every heaven kind before Spire and every hell kind from Spire on.
bool IsHellProp(PropKind kind) {
  return static_cast<int>(kind) >= static_cast<int>(PropKind::Spire);
}

std::vector<PropSpot> PlanScenery(const SplinePath& path, const std::vector<KeepOut>& keepOut) {
  using T = SceneryTuning;
  std::vector<PropSpot> spots;
  Rng rng(T::kSeed);
  const float length = path.Length();
  // Near props are placed first, so where the bands compete for ground the far candidate is the
  // one dropped.
  for (bool far : {false, true})
    for (float side : {-1.0f, 1.0f}) {
      const float* step = far ? T::kFarStep : T::kNearStep;
      const float* offset = far ? T::kFarOffset : T::kNearOffset;
      // A rejected candidate is not tried again elsewhere; the walk simply goes on, leaving a
      // wider gap there.
      for (float d = rng.Range(0, step[1]); d < length; d += rng.Range(step[0], step[1])) {
        Vec3 p = path.PositionAt(d);
        // A level unit vector square to the road. It needs a tangent that is not vertical, as the
        // cross product would then have no length to normalise.
        Vec3 across = glm::normalize(glm::cross(kUp, path.TangentAt(d))) * side;
        // The side is judged by the road point, because the prop's own position is not known until
        // its kind has given a radius.
        PropKind kind = Pick(rng, p.x > RoadShape::kSideX, far);
        float size = far ? rng.Range(1.1f, 1.9f) : rng.Range(0.8f, 1.25f);
        float radius = kLooks[static_cast<int>(kind)].radius * size;
        // Puts the footprint's edge, not its centre, at the clearance plus offset: a near bush of
        // size 1 has its centre 14.6 to 22.1 from the road point.
        Vec3 at = p + across * (kSceneryClearance + radius + rng.Range(offset[0], offset[1]));
        at.y = 0;
        // The last draw before the tests. Every candidate uses the same number of draws whether
        // kept or not, so changing a keep-out disc affects which candidates survive but never
        // where later ones are drawn.
        float yaw = rng.Range(0, 360);
        // Each side keeps its own kinds, whichever straight or turn the spot was drawn from, and
        // the whole footprint stays on its side.
        if (IsHellProp(kind) ? at.x - radius <= RoadShape::kSideX
                             : at.x + radius > RoadShape::kSideX)
          continue;
        // Footprints are discs, so yaw plays no part. Two boulders of size 1 need 1.8 + 1.8 + 0.8
        // = 4.4 between centres.
        bool free = std::none_of(spots.begin(), spots.end(), [&](const PropSpot& s) {
          return glm::length(Flat(s.position - at)) < s.radius + radius + T::kGap;
        });
        free = free && std::none_of(keepOut.begin(), keepOut.end(), [&](const KeepOut& k) {
                 return glm::length(Flat(k.centre - at)) < k.radius + radius + T::kGap;
               });
        // The view test samples the path many times, so it runs only for spots that passed the
        // cheaper ones.
        if (free && ClearOfTheRoad(path, Flat(at), radius))
          spots.push_back({kind, at, radius, yaw, size});
      }
    }
  return spots;
}

void BuildScenery(Engine& e, SceneObject* parent, const std::vector<PropSpot>& spots) {
  // Each prop draws from its own generator, so a change to one kind leaves the others as they were.
  for (const PropSpot& s : spots) {
    SceneObject* root = kit::Empty(e, parent, "Prop", s.position);
    root->SetLocalEulerAngles(Vec3(0, s.yaw, 0));
    // Through a signed whole number: a float below zero has no unsigned value.
    const auto place = static_cast<int64_t>(s.position.x * 131 + s.position.z * 7919);
    // The seed comes from the position, not the place in the list, so a spot keeps its look when
    // others are added or removed. For x = 10.5, z = -2 the sum is -14462.5, cut to -14462, which
    // wraps to an unsigned value before the xor.
    Rng rng(static_cast<uint32_t>(place) ^ SceneryTuning::kSeed);
    // There is no default: a kind without a case here would leave an empty root in the scene.
    switch (s.kind) {
      case PropKind::Cloud: Cloud(e, root, rng, s.size); break;
      case PropKind::Column: Column(e, root, rng, s.size); break;
      case PropKind::Bush: Bush(e, root, rng, s.size); break;
      case PropKind::BlossomTree: BlossomTree(e, root, rng, s.size); break;
      case PropKind::Island: Island(e, root, rng, s.size); break;
      case PropKind::Spire: Spire(e, root, rng, s.size); break;
      case PropKind::Boulder: Boulder(e, root, rng, s.size); break;
      case PropKind::LavaPool: LavaPool(e, root, rng, s.size); break;
      case PropKind::Crystals: Crystals(e, root, rng, s.size); break;
      case PropKind::DeadTree: DeadTree(e, root, rng, s.size); break;
    }
  }
}

}  // namespace Zundral::content
