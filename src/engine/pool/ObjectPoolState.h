#pragma once
// What a copy of a template was like when it was built, kept so that the copy can be used again
// as if it were new instead of being destroyed and built again. Captured once, right after the
// build; restoring puts back every object's parent, child order, placement and active flag,
// every component's enabled flag, and the state the engine's own components change while they
// play (texts, group alphas, materials, image fills, animation playback, particles, rigid-body
// motion, trail settings and points). Tweens on
// any part of the tree are killed, components that hold state of their own are told (Reusable),
// and every component starts again (Start) the next time the copy is shown.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/MathUtil.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Lifetime.h"

namespace platform {

class Component;
class Image;
class InterfaceGroup;
class ParticleEffect;
class Rigidbody;
class SceneObject;
class TextLabel;
class Trail;

/// A component with state of its own that a reused copy must lose. When its copy is put back as
/// built, the component takes a new identity (so no tween, routine or handle of its last use
/// reaches it) and OnReuse sets its fields back.
class Reusable {
 public:
  /// Sets this component's own fields back to their built values. Its object is inactive; its
  /// Start runs again when the copy is next shown.
  virtual void OnReuse() = 0;

 protected:
  ~Reusable() = default;
};

class BuiltState {
 public:
  BuiltState() = default;
  BuiltState(const BuiltState&) = delete;
  BuiltState& operator=(const BuiltState&) = delete;

  /// Records `root` and everything under it as they are now. Allocates (less when this record
  /// held a tree as large before); call it once, after the build and before the first frame
  /// of the copy.
  void Capture(SceneObject& root);
  /// The captured root, or nullptr once it is gone.
  SceneObject* Root() const;

  /// Puts the tree back as captured, all but the root's own active flag, which must be off:
  /// parts that left the tree (re-parented elsewhere or detached) come home. Allocates nothing
  /// when the texts fit what they held before.
  void Restore();

 private:
  struct ObjectRecord {
    Ref<SceneObject> object;
    int parent;      // index of the parent's record; -1 for the root
    int firstChild;  // the record indices of its children, in order, in _children
    int childCount;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    bool active;
  };
  struct ComponentRecord {
    Ref<Component> component;
    Reusable* reusable;  // the same component, when it holds state of its own
    bool enabled;
  };
  template <class T, class V>
  struct Kept {
    Ref<T> part;
    V value;
  };

  void Walk(SceneObject& object, int parent);
  static void Count(const SceneObject& object, size_t& objects, size_t& components);
  void KillTweens();
  void RestoreParents();
  /// Puts the children of record `index` back in their built order where they are not.
  void RestoreOrder(int index);

  std::vector<ObjectRecord> _objects;  // depth first, the root first
  std::vector<int> _children;
  Ref<SceneObject> _rootParent;
  std::vector<ComponentRecord> _components;
  std::vector<Kept<TextLabel, std::string>> _texts;
  std::vector<Kept<InterfaceGroup, float>> _groups;
  struct ImageLook {
    Vec4 color;
    float fill;
  };

  std::vector<Kept<Image, ImageLook>> _images;
  std::vector<Ref<Material>> _materials;        // the live ones, in walk order
  std::unique_ptr<Material[]> _builtMaterials;  // their built state, in the same order
  size_t _builtMaterialRoom = 0;                // the length of _builtMaterials
  std::vector<Kept<Animator, Animator::Playback>> _animators;
  std::vector<Ref<ParticleEffect>> _effects;
  // What play changes on a rigid body: mass, velocity, angular velocity, drag, angular drag,
  // gravity and kinematic flags; and the settings of a trail: time, width multiplier, start
  // and end widths, colour, vertex distance and emitting flag.
  using BodyState = std::tuple<float, Vec3, Vec3, float, float, bool, bool>;
  using TrailLook = std::tuple<float, float, float, float, Vec4, float, bool>;
  std::vector<Kept<Rigidbody, BodyState>> _bodies;
  std::vector<Kept<Trail, TrailLook>> _trails;
  /// What a tween may target: the objects, the components that keep their identity, and the
  /// materials. (A Reusable component's identity changes with every reuse.)
  std::vector<LifeId> _targets;
};

}  // namespace platform
