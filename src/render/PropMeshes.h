#pragma once
// The scenery shapes beside the road, generated once like the built-in meshes, each filling a
// cube of side 1 centred on the origin:
//   Puff   round lumps grown together (clouds, bushes, tree crowns);
//   Rock   a faceted boulder narrowing upwards (rocks, spires, upside down a floating island);
//   Spike  a six-sided crystal with a pointed top (crystals, thorns, dead branches).
#include "render/MeshLibrary.h"

namespace soulroad::render {

/// Whether `kind` is one of the scenery shapes.
bool IsPropMesh(MeshKind kind);
/// Appends the scenery shape `kind` to `m` (triangles in any winding; normals outward).
void BuildPropMesh(MeshKind kind, MeshData& m);

}  // namespace soulroad::render
