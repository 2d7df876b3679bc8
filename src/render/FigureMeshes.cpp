#include "render/FigureMeshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace soulroad::render {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRingTube = 0.12f;  // the ring's tube radius; its centre line is 0.5 - this

float Smooth(float edge0, float edge1, float x) {
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// The trunk's outline (radius, height) from the bottom pole (t = 0) to the top one (t = 1),
// before it is scaled to be 1 wide: a squarish ellipse, slimmer at the waist and fuller at the
// chest.
platform::Vec2 TorsoOutline(float t) {
  float a = kPi * t;
  float y = -std::cos(a);
  float round = std::pow(std::max(std::sin(a), 0.0f), 0.6f);
  float waist = std::exp(-((y + 0.2f) / 0.28f) * ((y + 0.2f) / 0.28f));
  float width = 0.86f + 0.14f * Smooth(-0.7f, 0.45f, y) - 0.06f * waist;
  return {round * width, y};
}

void AddTorso(MeshData& m, int segments, int steps) {
  std::vector<platform::Vec2> outline;
  float widest = 0;
  for (int i = 0; i <= steps; ++i) {
    outline.push_back(TorsoOutline(static_cast<float>(i) / static_cast<float>(steps)));
    widest = std::max(widest, outline.back().x);
  }
  const float fit = 0.5f / widest;  // exactly 1 wide at the chest
  std::vector<RevolutionRing> rings;
  for (int i = 0; i <= steps; ++i) {
    // The normal is the outline's tangent turned outwards; the poles point straight along Y.
    platform::Vec2 n(0, i == 0 ? -1.0f : 1.0f);
    if (i > 0 && i < steps) {
      platform::Vec2 tangent =
          outline[static_cast<size_t>(i + 1)] - outline[static_cast<size_t>(i - 1)];
      tangent.x *= fit;
      n = glm::normalize(platform::Vec2(tangent.y, -tangent.x));
    }
    const platform::Vec2& p = outline[static_cast<size_t>(i)];
    rings.push_back({p.x * fit, p.y, n.x, n.y, static_cast<float>(i) / static_cast<float>(steps)});
  }
  AddRevolution(m, rings, segments);
}

// Two balls on the Y axis joined by the cone that touches both: the bottom one of radius
// `bottom` resting on y = -1, the top one of radius `top` reaching y = 1. Each ball keeps the
// part of it outside the cone, so normals run on smoothly across the joins.
void AddBallCone(MeshData& m, float bottom, float top, int segments, int bottomSteps,
                 int topSteps) {
  const float low = -1 + bottom, high = 1 - top;
  // Latitude of the circles where the cone touches the balls.
  const float join = std::asin((bottom - top) / (high - low));
  std::vector<RevolutionRing> rings;
  auto ball = [&](float centre, float radius, float from, float to, int steps) {
    std::vector<float> lats;
    for (int i = 0; i <= steps; ++i)
      lats.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
    // The widest circle is a ring of its own, so the part is exactly as wide as it says.
    if (from < 0 && to > 0) lats.insert(std::upper_bound(lats.begin(), lats.end(), 0.0f), 0.0f);
    for (float lat : lats) {
      float c = std::cos(lat), s = std::sin(lat);
      if (std::abs(c) < 1e-6f) c = 0;  // the poles close on the axis
      float y = centre + radius * s;
      rings.push_back({radius * c, y, c, s, (y + 1) * 0.5f});
    }
  };
  ball(low, bottom, -kPi * 0.5f, join, bottomSteps);
  ball(high, top, join, kPi * 0.5f, topSteps);
  AddRevolution(m, rings, segments);
}

void AddRing(MeshData& m, int segments, int steps) {
  const float centre = 0.5f - kRingTube;
  std::vector<RevolutionRing> rings;
  for (int i = 0; i <= steps; ++i) {
    float u = 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
    float c = std::cos(u), s = std::sin(u);
    rings.push_back({centre + kRingTube * c, kRingTube * s, c, s,
                     static_cast<float>(i) / static_cast<float>(steps)});
  }
  AddRevolution(m, rings, segments);
}

}  // namespace

void AddFigureMesh(MeshData& m, MeshKind kind) {
  switch (kind) {
    // Facets kept few: a band of figures puts hundreds of these parts in view at once.
    case MeshKind::Torso: AddTorso(m, 12, 10); break;
    case MeshKind::Limb: AddBallCone(m, 0.34f, 0.5f, 12, 3, 4); break;
    case MeshKind::Cone: AddBallCone(m, 0.5f, 0.07f, 12, 3, 2); break;
    case MeshKind::Ring: AddRing(m, 16, 8); break;
    default: break;
  }
}

float FigureHalfHeight(MeshKind kind) { return kind == MeshKind::Ring ? kRingTube : 1.0f; }

float FigureBoundingRadius(MeshKind kind) {
  // The balls of Limb and Cone reach exactly 1 from the origin; the trunk's squarish shoulders
  // a little further.
  switch (kind) {
    case MeshKind::Torso: return 1.06f;
    case MeshKind::Ring: return 0.5f;
    default: return 1.0f;
  }
}

}  // namespace soulroad::render
