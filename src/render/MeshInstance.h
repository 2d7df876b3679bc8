#pragma once
// What the mesh and sprite programs take per instance, and how a renderer's material and
// placement turn into it (shared by the per-frame gathering and the static batches).
#include <cstdint>

#include "engine/core/MathUtil.h"
#include "engine/graphics/Material.h"

namespace soulroad::render {

/// Per-instance data of the mesh and sprite programs.
struct MeshInstance {
  platform::Mat4 model;
  platform::Vec4 color;
  /// Meshes: unlit, glossiness, emission, 1 on figures (rim and dark edge). Sprites: the atlas
  /// UV rectangle.
  platform::Vec4 params;
  uint32_t lightMask;
};

/// Shading parameters from the material's shader name and floats: unlit, glossiness, emission.
platform::Vec4 ShadingOf(const platform::Material& m);
/// Whether the material draws with the water program.
bool IsWater(const platform::Material& m);
/// The water program's parameters: the ripple centre, and whether the material has one.
platform::Vec4 WaterOf(const platform::Material& m);
/// Whether the material blends (drawn back to front, after the opaque ones).
bool IsTransparent(const platform::Material& m);
/// Whether the placement turns the mesh's winding around.
bool Mirrored(const platform::Mat4& m);
/// Largest stretch of the placement, so a bounding radius grows with the object.
float MaxScale(const platform::Mat4& m);

}  // namespace soulroad::render
