#include "render/PropMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace soulroad::render {
namespace {

using platform::Vec2;
using platform::Vec3;

constexpr float kPi = 3.14159265358979f;

// A repeatable number in [0, 1) from two small integers: the same rock on every machine.
float Hash(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

uint16_t Add(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.vertices.push_back({p, n, uv});
  return static_cast<uint16_t>(m.vertices.size() - 1);
}

// A smooth lump: a sphere of rings pole to pole, normals from its own centre.
void AddLump(MeshData& m, Vec3 centre, float radius, int segments, int rings) {
  auto first = static_cast<uint16_t>(m.vertices.size());
  for (int i = 0; i <= rings; ++i) {
    float phi = kPi * static_cast<float>(i) / static_cast<float>(rings);
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 n(std::sin(phi) * std::cos(a), -std::cos(phi), std::sin(phi) * std::sin(a));
      Add(m, centre + n * radius, n,
          {static_cast<float>(s) / static_cast<float>(segments),
           static_cast<float>(i) / static_cast<float>(rings)});
    }
  }
  const int stride = segments + 1;
  for (int i = 0; i < rings; ++i)
    for (int s = 0; s < segments; ++s) {
      auto at = [&](int ring, int seg) {
        return static_cast<uint16_t>(first + ring * stride + seg);
      };
      m.indices.insert(m.indices.end(), {at(i, s), at(i, s + 1), at(i + 1, s + 1), at(i, s),
                                         at(i + 1, s + 1), at(i + 1, s)});
    }
}

// One facet with its own normal, turned away from the shape's axis at the facet's height (all
// these shapes are star-shaped about their Y axis), so facets read crisp under the light.
void AddFacet(MeshData& m, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 n = glm::cross(b - a, c - a);
  if (glm::dot(n, n) < 1e-12f) return;
  n = glm::normalize(n);
  Vec3 mid = (a + b + c) / 3.0f;
  if (glm::dot(n, mid - Vec3(0, std::clamp(mid.y, -0.3f, 0.3f), 0)) < 0) n = -n;
  Add(m, a, n, {0, 0});
  Add(m, b, n, {1, 0});
  Add(m, c, n, {0, 1});
  auto last = static_cast<uint16_t>(m.vertices.size());
  m.indices.insert(m.indices.end(),
                   {static_cast<uint16_t>(last - 3), static_cast<uint16_t>(last - 2),
                    static_cast<uint16_t>(last - 1)});
}

// A faceted solid of revolution: rings of `segments` corners between a bottom and a top point.
struct Profile {
  float y, radius;
};
void AddFacetedSolid(MeshData& m, Vec3 bottom, const Profile* rings, int ringCount, Vec3 top,
                     int segments, float jitter) {
  auto corner = [&](int ring, int s) {
    s %= segments;
    float a = 2 * kPi * (static_cast<float>(s) + (Hash(ring, s + 40) - 0.5f) * jitter) /
              static_cast<float>(segments);
    float r = rings[ring].radius * (1 - jitter * 0.35f + jitter * 0.7f * Hash(ring, s));
    float y = rings[ring].y + (Hash(ring + 20, s) - 0.5f) * jitter * 0.12f;
    return Vec3(std::cos(a) * r, y, std::sin(a) * r);
  };
  for (int s = 0; s < segments; ++s) {
    AddFacet(m, bottom, corner(0, s), corner(0, s + 1));
    for (int i = 0; i + 1 < ringCount; ++i) {
      AddFacet(m, corner(i, s), corner(i, s + 1), corner(i + 1, s + 1));
      AddFacet(m, corner(i, s), corner(i + 1, s + 1), corner(i + 1, s));
    }
    AddFacet(m, corner(ringCount - 1, s), top, corner(ringCount - 1, s + 1));
  }
}

// Stretches the mesh to fill the cube of side 1 about the origin; normals follow the stretch.
void FitUnitCube(MeshData& m) {
  Vec3 lo(1e9f), hi(-1e9f);
  for (const MeshVertex& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  Vec3 scale = 1.0f / glm::max(hi - lo, Vec3(1e-6f)), centre = (lo + hi) * 0.5f;
  for (MeshVertex& v : m.vertices) {
    v.position = (v.position - centre) * scale;
    v.normal = glm::normalize(v.normal / scale);
  }
}

}  // namespace

bool IsPropMesh(MeshKind kind) {
  return kind == MeshKind::Puff || kind == MeshKind::Rock || kind == MeshKind::Spike;
}

void BuildPropMesh(MeshKind kind, MeshData& m) {
  switch (kind) {
    case MeshKind::Puff: {
      // A big middle lump with smaller ones around and on top: soft from every side.
      struct Lump {
        Vec3 centre;
        float radius;
      };
      static constexpr Lump kLumps[] = {
          {{0, 0.02f, 0}, 0.34f},          {{-0.31f, -0.07f, 0.03f}, 0.24f},
          {{0.3f, -0.05f, -0.02f}, 0.25f}, {{0.02f, 0.1f, 0.19f}, 0.22f},
          {{0.08f, 0.16f, -0.15f}, 0.23f},
      };
      // Few facets: there are many of these in view, and a soft shading hides the corners.
      for (const Lump& l : kLumps) AddLump(m, l.centre, l.radius, 8, 5);
      break;
    }
    case MeshKind::Rock: {
      // Wide and nearly flat underneath, narrowing to a blunt, slightly leaning top.
      static constexpr Profile kRings[] = {
          {-0.44f, 0.44f}, {-0.18f, 0.5f}, {0.1f, 0.42f}, {0.32f, 0.27f}};
      AddFacetedSolid(m, Vec3(0, -0.5f, 0), kRings, 4, Vec3(0.06f, 0.5f, -0.04f), 7, 0.5f);
      break;
    }
    case MeshKind::Spike: {
      static constexpr Profile kRings[] = {{-0.5f, 0.34f}, {0.18f, 0.5f}};
      AddFacetedSolid(m, Vec3(0, -0.5f, 0), kRings, 2, Vec3(0, 0.5f, 0), 6, 0);
      break;
    }
    default: break;
  }
  FitUnitCube(m);
}

}  // namespace soulroad::render
