#pragma once
// The rounded parts figures are built from, as surfaces of revolution about Y with smooth
// normals, each closed:
//   Torso  a trunk 1 wide and 2 high, fuller at the chest than at the waist, with a rounded seat
//          and shoulders;
//   Limb   a tapered capsule 2 high: a ball of diameter 1 on top (shoulder, hip) narrowing to one
//          of about two thirds of it at the bottom (wrist, ankle);
//   Cone   a round-based cone 2 high and 1 across its base, with a blunt tip on top (horns,
//          spikes, crown points, a skirt);
//   Ring   a torus 1 across on XZ with a tube a quarter of that thick (halo, belt).
#include "render/MeshLibrary.h"

namespace soulroad::render {

/// Appends the mesh of a figure part kind (Torso, Limb, Cone or Ring) to `m`.
void AddFigureMesh(MeshData& m, MeshKind kind);
/// Half the height of a figure part along Y (1, or the ring's tube radius).
float FigureHalfHeight(MeshKind kind);
/// Radius of a sphere about the origin holding the figure part.
float FigureBoundingRadius(MeshKind kind);

}  // namespace soulroad::render
