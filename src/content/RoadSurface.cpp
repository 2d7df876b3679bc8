#include "content/RoadSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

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

// Across the road, from its centre line (units): kerbs at the rims; inside them edge stones
// beside a narrower slab (heaven), or a slab reaching the kerbs with lava cracks along its rims
// (hell). Pieces meet rather than lie over each other, as every pixel drawn twice costs.
struct SurfaceTuning {
  static constexpr float kHalf = RoadShape::kWidth * 0.5f;
  static constexpr float kOverlap = 0.3f;  // tiles overlap so bends show no gaps
  static constexpr float kKerbWidth = 0.4f, kKerbX = kHalf - kKerbWidth * 0.5f;
  static constexpr float kEdgeStoneWidth = 1.35f;
  static constexpr float kEdgeStoneX = kHalf - kKerbWidth - kEdgeStoneWidth * 0.5f;
  static constexpr float kHeavenSlabWidth = 2 * (kHalf - kKerbWidth - kEdgeStoneWidth);
  static constexpr float kHellSlabWidth = 2 * (kHalf - kKerbWidth);
  static constexpr float kCrackX = kHalf - kKerbWidth - 0.45f;
  static constexpr float kBlendHalfWidth = 12;  // of the fade between the sides, in world x
};

// One slab colour a side: neighbouring tiles overlap, and two colours there would flicker.
constexpr Vec4 kHeavenSlab = kit::Rgb(239, 230, 210);
constexpr Vec4 kHellSlab = kit::Rgb(58, 38, 38);
constexpr Vec4 kEdgeStone[2] = {kit::Rgb(255, 253, 247), kit::Rgb(242, 226, 188)};
constexpr Vec4 kGold = kit::Rgb(232, 176, 48);
constexpr Vec4 kHellKerb = kit::Rgb(34, 22, 22);
constexpr Vec4 kLava = kit::Rgb(255, 106, 26);

// A repeatable number in [0, 1) for tile `i` and purpose `salt`.
float Jitter(int i, uint32_t salt) {
  uint32_t h = static_cast<uint32_t>(i) * 0x9E3779B1u + salt * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 13;
  return static_cast<float>(h & 0xFFFFu) / 65536.0f;
}

Vec4 Mix(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }

// One tile's frame: parts are placed across (x), up (y) and along (z) the road.
struct TileFrame {
  Engine& e;
  SceneObject* parent;
  Vec3 centre, right, along;
  Quat rotation;

  SceneObject* Part(const char* name, Vec3 local, Vec3 size, Vec4 color, float yaw = 0) const {
    Vec3 at = centre + right * local.x + kUp * local.y + along * local.z;
    SceneObject* o = kit::Part(e, parent, name, kit::Mesh::Cube, at, size, color);
    o->SetRotation(yaw == 0 ? rotation : rotation * EulerToQuat(Vec3(0, yaw, 0)));
    return o;
  }
};

void Shine(SceneObject* o, float glossiness, float emission) {
  Material& m = o->GetComponent<MeshRenderer>()->material();
  m.SetFloat("_Glossiness", glossiness);
  if (emission > 0) m.SetFloat("_Emission", emission);
}

// Lava glows by itself, unlit, and stays bright while the soul scenes dim the world.
void Glow(SceneObject* o) {
  Material& m = o->GetComponent<MeshRenderer>()->material();
  m.shader = "Unlit/Color";
  m.SetFloat("_Emission", 0.3f);
}

void Tile(const TileFrame& f, int index, float hell) {
  using T = SurfaceTuning;
  const float length = RoadShape::kSegment + T::kOverlap;
  const int parity = index & 1;
  f.Part("Tile", Vec3(0, -0.1f, 0),
         Vec3(hell < 0.5f ? T::kHeavenSlabWidth : T::kHellSlabWidth, 0.2f, length),
         Mix(kHeavenSlab, kHellSlab, hell));
  const float kerbHeight = 0.26f + 0.1f * hell;
  for (float s : {-1.0f, 1.0f}) {
    Shine(f.Part("Kerb", Vec3(s * T::kKerbX, kerbHeight * 0.5f - 0.05f, 0),
                 Vec3(T::kKerbWidth, kerbHeight + 0.1f, length), Mix(kGold, kHellKerb, hell)),
          0.85f * (1 - hell), 0);
    if (hell < 0.5f) {
      // Raised edge stones, white and pale gold by turns: the heaven road's border. Every other
      // one stands a little higher, so where two overlap the higher one shows, without flicker.
      f.Part("EdgeStone", Vec3(s * T::kEdgeStoneX, -0.07f + 0.03f * static_cast<float>(parity), 0),
             Vec3(T::kEdgeStoneWidth, 0.2f, length), Mix(kEdgeStone[parity], kHellSlab, hell));
      continue;
    }
    // A crack wandering along the rim: each tile's piece shifts and turns a little, so the
    // pieces join into a jagged line; it widens in as the turn reaches hell.
    float width = (0.3f + 0.22f * Jitter(index, s > 0 ? 1 : 2)) * std::min(1.0f, (hell - 0.5f) * 4);
    float yaw = (Jitter(index, s > 0 ? 3 : 4) - 0.5f) * 14;
    float x = T::kCrackX + (Jitter(index, s > 0 ? 5 : 6) - 0.5f) * 0.2f;
    Glow(f.Part("Lava", Vec3(s * x, -0.07f, 0), Vec3(width, 0.2f, length + 0.2f), kLava, yaw));
    // Every third tile a short branch splits off the crack towards the middle, on alternate
    // sides: turned by `branch`, its far end (+z) lies on the crack.
    if (index % 3 == 0 && (index / 3 % 2 == 0) == (s > 0) && hell > 0.75f) {
      const float branch = 28 + 20 * Jitter(index, 7), half = 0.9f;
      const float rad = branch * 3.14159265f / 180;
      Glow(f.Part("Lava", Vec3(s * (x - std::sin(rad) * half), -0.075f, -std::cos(rad) * half),
                  Vec3(0.18f, 0.2f, half * 2), kLava, s * branch));
    }
  }
}

}  // namespace

float HellBlend(float x) {
  const float half = SurfaceTuning::kBlendHalfWidth;
  float t = std::clamp((x - (RoadShape::kSideX - half)) / (2 * half), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

void BuildRoadSurface(Engine& e, SceneObject* parent, const SplinePath& path) {
  int index = 0;
  for (float d = 0; d < path.Length(); d += RoadShape::kSegment, ++index) {
    Vec3 p = path.PositionAt(d + RoadShape::kSegment * 0.5f);
    Vec3 t = path.TangentAt(d + RoadShape::kSegment * 0.5f);
    TileFrame frame{e, parent, p, glm::normalize(glm::cross(kUp, t)), t, LookRotation(t)};
    Tile(frame, index, HellBlend(p.x));
  }
}

}  // namespace Zundral::content
