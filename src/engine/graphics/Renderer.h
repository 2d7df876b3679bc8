#pragma once
// Things the renderer draws. Each renderer owns its own Material, so a change through
// material() shows on that renderer alone; CopyFrom shares a look by value. A renderer is
// listed in RendererRegistry from its Awake to its destruction, so the list order is stable
// while it is switched on and off; the renderer draws only the visible ones. Renderers made
// static (StaticGeometry.h) are listed there instead.
#include <string>
#include <utility>

#include "engine/core/MathUtil.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

namespace platform {

class Renderer : public Component {
 public:
  /// This renderer's own material (lives as long as the renderer).
  Material& material() { return _material; }
  const Material& material() const { return _material; }
  /// Draw order among overlapping transparent things: higher draws later (on top).
  int sortingOrder = 0;
  /// Drawn this frame: enabled, on an active object, not being destroyed.
  bool IsVisible() const { return IsActiveAndEnabled(); }
  /// Drawn from the static batches (StaticGeometry.h) rather than one by one.
  bool IsStatic() const { return _static; }

  void Awake() final;
  void OnDestroy() final;
  // A static renderer switched on or off has the batches gathered again.
  void OnEnable() final;
  void OnDisable() final;

 protected:
  explicit Renderer(std::string shader) : _material(std::move(shader)) {}

 private:
  friend class StaticGeometry;
  Material _material;
  bool _static = false;
  bool _listed = false;   // in RendererRegistry or StaticGeometry: awake and not destroyed
  int _staticIndex = -1;  // in StaticGeometry's list
};

/// One of the built-in meshes, unit sized (a cube of side 1, a plane of 10 by 10 on XZ). The
/// four after the flat ones are the rounded parts figures are made of: a torso, a tapered limb,
/// a cone and a ring (see render/MeshLibrary.h for their sizes); the last three are scenery
/// shapes (a puff of round lumps, a faceted rock narrowing upwards, a pointed crystal) that each
/// fill a cube of side 1.
class MeshRenderer : public Renderer {
 public:
  enum class Mesh { Cube, Sphere, Cylinder, Capsule, Quad, Plane, Torso, Limb, Cone, Ring, Puff, Rock, Spike };

  MeshRenderer() : Renderer("Standard") {}
  Mesh mesh = Mesh::Cube;
};

/// A flat picture facing the object's -Z (towards a camera looking along +Z at it).
class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() : Renderer("Sprites/Default") {}
  /// Name of the sprite image.
  InternedName sprite;
  /// Size in world units at scale 1.
  Vec2 size{1};
};

using RendererRegistry = ComponentRegistry<Renderer>;

}  // namespace platform
