/*
 * Generates the built-in shapes as vertices and 16-bit indices, and keeps a pair of GL buffers for
 * each mesh slot. BuildMesh lets the generator for a kind append to one MeshData and ends with
 * FixWinding, so generators need not care which way their triangles turn. MeshSlot and SlotKind
 * translate between kinds and slots, with coarse versions placed after the ordinary ones, and Init
 * fills the slots through that same mapping. Init needs a current GL context, and so does the
 * destructor once buffers exist.
 */
#include "render/MeshLibrary.h"

#include <cmath>
#include <utility>

#include "render/FigureMeshes.h"
#include "render/PropMeshes.h"

namespace soulroad::render {
namespace {

using platform::Vec2;
using platform::Vec3;

constexpr float kPi = 3.14159265358979f;
// Facets around the Y axis and rings pole to pole on a sphere: round enough up close on a phone,
// and coarse for the many small far-off ones, which would otherwise cost most of the frame.
struct Detail {
  int segments, rings;
};
// A fine sphere has 17 * 11 = 187 vertices and 320 triangles, a coarse one 9 * 7 = 63 and 96. A
// capsule gives half the rings to each hemisphere.
constexpr Detail kFine{16, 10}, kCoarse{8, 6};

// Returns the new vertex's index. Indices are 16 bits wide, so one mesh must stay within 65536
// vertices.
uint16_t Add(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.vertices.push_back({p, n, uv});
  return static_cast<uint16_t>(m.vertices.size() - 1);
}

// Takes the corners in order around the outline and splits along a to c; crossing the order would
// fold the quad.
void Quad(MeshData& m, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

void AddBox(MeshData& m) {
  // Each face: outward normal, and two axes spanning it.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  // Faces share no vertices, because each corner needs a different normal per face: 24 vertices
  // and 36 indices in all. For the first face the centre is (0.5, 0, 0) and corner a is (0.5,
  // -0.5, -0.5).
  for (auto& f : faces) {
    Vec3 n = f[0], u = f[1], v = f[2];
    Vec3 c = n * 0.5f;
    uint16_t a = Add(m, c - u * 0.5f - v * 0.5f, n, {0, 0});
    uint16_t b = Add(m, c + u * 0.5f - v * 0.5f, n, {1, 0});
    uint16_t cc = Add(m, c + u * 0.5f + v * 0.5f, n, {1, 1});
    uint16_t d = Add(m, c - u * 0.5f + v * 0.5f, n, {0, 1});
    Quad(m, a, b, cc, d);
  }
}

// A flat disc at height y facing up (+1) or down (-1).
void AddCap(MeshData& m, float y, float radius, float facing, int segments) {
  Vec3 n{0, facing, 0};
  // The cap has its own rim vertices with vertical normals, so the edge to the cylinder's side
  // stays sharp.
  uint16_t centre = Add(m, {0, y, 0}, n, {0.5f, 0.5f});
  auto first = static_cast<uint16_t>(m.vertices.size());
  // The first rim point is repeated at the end, so the last triangle can use s + 1 without
  // wrapping: 16 segments take 17 rim points.
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    Add(m, {std::cos(a) * radius, y, std::sin(a) * radius}, n,
        {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
  }
  for (int s = 0; s < segments; ++s)
    m.indices.insert(m.indices.end(), {centre, static_cast<uint16_t>(first + s),
                                       static_cast<uint16_t>(first + s + 1)});
}

// Hemisphere rings from the equator (at `y`) to the pole, upwards or downwards.
void AppendHemisphere(std::vector<RevolutionRing>& rings, float y, float radius, float dir,
                      int steps) {
  for (int i = 0; i <= steps; ++i) {
    // The angle gives both position and normal. For y 0.5, radius 0.5 and dir 1, the first ring is
    // 0.5 wide at height 0.5, and the last shrinks to the pole at height 1.
    float phi = kPi * 0.5f * static_cast<float>(i) / static_cast<float>(steps);  // 0: equator
    float r = std::cos(phi), h = std::sin(phi);
    rings.push_back({r * radius, y + dir * h * radius, r, dir * h, 0.5f + dir * h * 0.5f});
  }
}

// Makes every triangle counter-clockwise on screen when seen from the side its normals face.
// In a left-handed frame that means the plain cross product of its edges points inwards.
void FixWinding(MeshData& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3& a = m.vertices[m.indices[i]].position;
    const Vec3& b = m.vertices[m.indices[i + 1]].position;
    const Vec3& c = m.vertices[m.indices[i + 2]].position;
    // The three normals are summed, as on curved surfaces they differ; the sum still tells the
    // outer side. Triangles collapsed at a pole give a product near zero, and either order draws
    // nothing there.
    Vec3 n = m.vertices[m.indices[i]].normal + m.vertices[m.indices[i + 1]].normal +
             m.vertices[m.indices[i + 2]].normal;
    if (glm::dot(glm::cross(b - a, c - a), n) > 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

}  // namespace

// Rings must follow the profile from one end to the other, since each is joined to the next. It
// appends after whatever the mesh already holds, and fewer than two rings give no triangles.
void AddRevolution(MeshData& m, const std::vector<RevolutionRing>& rings, int segments) {
  auto first = static_cast<uint16_t>(m.vertices.size());
  for (const RevolutionRing& r : rings)
    for (int s = 0; s <= segments; ++s) {
      // The last column lies on the first but has u = 1. Sharing one vertex would run the texture
      // backwards across the final facet.
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float cx = std::cos(a), sz = std::sin(a);
      // The radial and Y parts must not both be zero, or normalizing would divide by zero.
      Vec3 n = glm::normalize(Vec3(cx * r.normalRadial, r.normalY, sz * r.normalRadial));
      Add(m, {cx * r.radius, r.y, sz * r.radius}, n,
          {static_cast<float>(s) / static_cast<float>(segments), r.v});
    }
  const int stride = segments + 1;
  for (size_t i = 0; i + 1 < rings.size(); ++i)
    for (int s = 0; s < segments; ++s) {
      // Vertices lie ring after ring: with 16 segments the stride is 17, so ring 2, segment 3 is
      // first + 37.
      auto at = [&](size_t ring, int seg) {
        return static_cast<uint16_t>(first + ring * stride + static_cast<size_t>(seg));
      };
      Quad(m, at(i, s), at(i, s + 1), at(i + 1, s + 1), at(i + 1, s));
    }
}

MeshData BuildMesh(MeshKind kind, bool coarse) {
  MeshData m;
  const Detail detail = coarse ? kCoarse : kFine;
  const int segments = detail.segments;
  switch (kind) {
    case MeshKind::Cube: AddBox(m); break;
    case MeshKind::Sphere: {
      std::vector<RevolutionRing> rings;
      for (int i = 0; i <= detail.rings; ++i) {
        // With 10 rings, i = 0 gives radius 0 at the bottom, i = 5 the equator with radius 0.5,
        // and i = 10 the top.
        float phi =
            kPi * static_cast<float>(i) / static_cast<float>(detail.rings);  // 0 at the bottom pole
        float r = std::sin(phi), h = -std::cos(phi);
        rings.push_back(
            {r * 0.5f, h * 0.5f, r, h, static_cast<float>(i) / static_cast<float>(detail.rings)});
      }
      AddRevolution(m, rings, segments);
      break;
    }
    case MeshKind::Cylinder:
      AddRevolution(m, {{0.5f, -1, 1, 0, 0}, {0.5f, 1, 1, 0, 1}}, segments);
      AddCap(m, 1, 0.5f, 1, segments);
      AddCap(m, -1, 0.5f, -1, segments);
      break;
    case MeshKind::Capsule: {
      // Two hemispheres of radius 0.5 joined by a straight section, 2 high in all.
      std::vector<RevolutionRing> rings;
      std::vector<RevolutionRing> top;
      AppendHemisphere(top, 0.5f, 0.5f, 1, detail.rings / 2);
      AppendHemisphere(rings, -0.5f, 0.5f, -1, detail.rings / 2);
      // AppendHemisphere runs from equator to pole, so the lower half is reversed to make one
      // profile from bottom to top. The two equator rings, at -0.5 and 0.5, then meet in the list
      // and AddRevolution joins them into the straight section, where v stays 0.5.
      std::vector<RevolutionRing> ordered(rings.rbegin(),
                                          rings.rend());  // bottom pole up to the equator
      ordered.insert(ordered.end(), top.begin(), top.end());
      AddRevolution(m, ordered, segments);
      break;
    }
    case MeshKind::Quad: {
      // Faces -Z, so a camera looking along +Z sees the front of an unrotated quad.
      Vec3 n{0, 0, -1};
      uint16_t a = Add(m, {-0.5f, -0.5f, 0}, n, {0, 0});
      uint16_t b = Add(m, {0.5f, -0.5f, 0}, n, {1, 0});
      uint16_t c = Add(m, {0.5f, 0.5f, 0}, n, {1, 1});
      uint16_t d = Add(m, {-0.5f, 0.5f, 0}, n, {0, 1});
      Quad(m, a, b, c, d);
      break;
    }
    case MeshKind::Plane: {
      // A 10 by 10 grid, so point lights shade it per vertex area rather than per corner.
      constexpr int kCells = 10;
      // 11 by 11 vertices span -5 to 5 on X and Z, which makes 200 triangles.
      auto first = static_cast<uint16_t>(m.vertices.size());
      for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x)
          Add(m, {static_cast<float>(x) - 5, 0, static_cast<float>(z) - 5}, {0, 1, 0},
              {static_cast<float>(x) / kCells, static_cast<float>(z) / kCells});
      for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
          auto at = [&](int xx, int zz) {
            return static_cast<uint16_t>(first + zz * (kCells + 1) + xx);
          };
          Quad(m, at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
        }
      break;
    }
    case MeshKind::Torso:
    case MeshKind::Limb:
    case MeshKind::Cone:
    case MeshKind::Ring: AddFigureMesh(m, kind); break;
    case MeshKind::Puff:
    case MeshKind::Rock:
    case MeshKind::Spike: BuildPropMesh(kind, m); break;
  }
  // Has to run last, when all triangles and normals are in place.
  FixWinding(m);
  return m;
}

// Coarse versions exist for spheres and capsules; a coarse request for another kind returns its
// ordinary slot, so callers can ask without checking.
int MeshSlot(MeshKind kind, bool coarse) {
  if (!coarse) return static_cast<int>(kind);
  switch (kind) {
    case MeshKind::Sphere: return kMeshKindCount;
    case MeshKind::Capsule: return kMeshKindCount + 1;
    default: return static_cast<int>(kind);
  }
}

MeshKind SlotKind(int slot) {
  // The order must match the slots MeshSlot hands out, or Init would put the wrong shape into a
  // coarse slot.
  static constexpr MeshKind kCoarseKinds[] = {MeshKind::Sphere, MeshKind::Capsule};
  return slot < kMeshKindCount ? static_cast<MeshKind>(slot)
                               : kCoarseKinds[static_cast<size_t>(slot - kMeshKindCount)];
}

float MeshHalfHeight(MeshKind kind) {
  switch (kind) {
    case MeshKind::Cylinder:
    case MeshKind::Capsule: return 1;
    case MeshKind::Plane:
    case MeshKind::Quad:
    case MeshKind::Cube:
    case MeshKind::Sphere:
    case MeshKind::Puff:
    case MeshKind::Rock:
    case MeshKind::Spike: return 0.5f;
    case MeshKind::Torso:
    case MeshKind::Limb:
    case MeshKind::Cone:
    case MeshKind::Ring: return FigureHalfHeight(kind);
  }
  return 0.5f;
}

// Distance from the origin to the furthest point, rounded up so that a culling test does not drop
// a mesh whose corner still shows. A cube's half diagonal is 0.86603, a cylinder's rim lies at
// sqrt(1 + 0.25) = 1.11803, and a plane's corner at 7.07107.
float MeshBoundingRadius(MeshKind kind) {
  switch (kind) {
    case MeshKind::Cube:
    case MeshKind::Puff:
    case MeshKind::Rock:
    case MeshKind::Spike: return 0.8661f;
    case MeshKind::Sphere: return 0.5f;
    case MeshKind::Cylinder: return 1.1181f;
    case MeshKind::Capsule: return 1.0f;
    case MeshKind::Quad: return 0.7072f;
    case MeshKind::Plane: return 7.0711f;
    case MeshKind::Torso:
    case MeshKind::Limb:
    case MeshKind::Cone:
    case MeshKind::Ring: return FigureBoundingRadius(kind);
  }
  return 1;
}

MeshLibrary::~MeshLibrary() {
  for (auto& mesh : _meshes) {
    // A zero name means the buffer was not created, so a library that never ran Init makes no GL
    // calls here.
    if (mesh.vertexBuffer) glDeleteBuffers(1, &mesh.vertexBuffer);
    if (mesh.indexBuffer) glDeleteBuffers(1, &mesh.indexBuffer);
  }
}

void MeshLibrary::Init() {
  for (int slot = 0; slot < kMeshSlotCount; ++slot) {
    MeshData data = BuildMesh(SlotKind(slot), slot >= kMeshKindCount);
    GpuMesh& mesh = _meshes[static_cast<size_t>(slot)];
    glGenBuffers(1, &mesh.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh.indexBuffer);
    // This binding is stored in the vertex array bound at the time, so no pass's vertex array may
    // be bound here, or it would take on this index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // glBufferData has copied the lists, which end with this loop step; the count is kept for
    // drawing.
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace soulroad::render
