#pragma once
// The built-in meshes, generated once, with the same sizes as the engine's primitives:
// Cube side 1; Sphere diameter 1; Cylinder and Capsule diameter 1 and height 2 (along Y);
// Quad 1 by 1 on XY facing -Z; Plane 10 by 10 on XZ facing +Y; the figure parts Torso, Limb
// and Cone 1 wide and 2 high along Y like the capsule, Ring 1 across on XZ (see FigureMeshes.h);
// the scenery shapes (Puff, Rock, Spike, see PropMeshes.h) fill a cube of side 1. All centred
// on the origin.
// Triangles wind so that front faces are counter-clockwise on screen in the engine's
// left-handed frame; back faces are culled.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/graphics/Renderer.h"
#include "render/GlHeaders.h"

namespace soulroad::render {

using MeshKind = platform::MeshRenderer::Mesh;
/// Number of built-in meshes.
inline constexpr int kMeshKindCount = 13;
/// Meshes on the GPU: every kind, then coarse versions of the sphere and the capsule for far
/// objects. A cylinder has too few facets for a coarse one to save more than the call it takes.
inline constexpr int kMeshSlotCount = kMeshKindCount + 2;
/// Below this many pixels of radius on screen a round mesh is drawn coarse.
inline constexpr float kCoarseBelowPixels = 20;

/// The GPU mesh drawn for a kind at full or coarse detail (flat kinds have only one).
int MeshSlot(MeshKind kind, bool coarse);
/// The kind a slot draws.
MeshKind SlotKind(int slot);

/// One vertex of a built-in mesh.
struct MeshVertex {
  platform::Vec3 position;
  platform::Vec3 normal;
  platform::Vec2 uv;
};

/// A mesh on the CPU: indexed triangles.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;
};

/// One ring of a surface of revolution about Y: its radius and height, the (radial, Y) parts of
/// its normal, and the texture's v there.
struct RevolutionRing {
  float radius, y, normalRadial, normalY, v;
};
/// Appends the surface through `rings` (in order), `segments` facets round, joining neighbouring
/// rings by quads.
void AddRevolution(MeshData& m, const std::vector<RevolutionRing>& rings, int segments);

/// Generates a built-in mesh, with fewer facets when `coarse`.
MeshData BuildMesh(MeshKind kind, bool coarse = false);

/// Half of the mesh's height along its local Y (0.5 for the cube, 1 for the capsule...).
float MeshHalfHeight(MeshKind kind);
/// Radius of a sphere about the origin holding the whole mesh.
float MeshBoundingRadius(MeshKind kind);

/// The built-in meshes uploaded to the GPU.
class MeshLibrary {
 public:
  struct GpuMesh {
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
  };

  MeshLibrary() = default;
  MeshLibrary(const MeshLibrary&) = delete;
  MeshLibrary& operator=(const MeshLibrary&) = delete;
  ~MeshLibrary();

  /// Uploads every mesh; needs a current context.
  void Init();
  /// The mesh of a slot (see MeshSlot).
  const GpuMesh& Get(int slot) const { return _meshes[static_cast<size_t>(slot)]; }

 private:
  std::array<GpuMesh, kMeshSlotCount> _meshes{};
};

}  // namespace soulroad::render
