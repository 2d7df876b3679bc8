#pragma once
// Base of every behaviour attached to a scene object. The engine calls the hooks in a fixed
// order (see Engine::Step); a component only overrides the ones it needs, and the engine only
// dispatches Update/LateUpdate/FixedUpdate to components that override them.
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"

namespace platform {

class SceneObject;
class Engine;
class Collider;

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override = default;

  /// Once, when the component first exists on an active object (after its template is built).
  virtual void Awake() {}
  /// Each time the component becomes enabled on an active object.
  virtual void OnEnable() {}
  /// Once, before the component's first Update.
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  /// At every physics step (Time::fixedDeltaTime scaled seconds).
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  /// When the component or its object is destroyed (end of frame).
  virtual void OnDestroy() {}
  /// When a collider of this object starts overlapping a trigger (or this trigger is entered).
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  /// When the animation controller on this object asks for hand goals.
  virtual void OnAnimatorIK(int /*layerIndex*/) {}

  SceneObject& Object() const { return *_object; }
  Engine& GetEngine() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  /// Runs the routine at once up to its first wait; it then belongs to this component and ends
  /// when this object is deactivated or destroyed.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  /// True once Destroy was called on it or its object (it leaves at the end of the frame).
  bool IsDestroyRequested() const { return _destroyRequested; }

 private:
  friend class SceneObject;
  friend class Engine;
  friend class BuiltState;  // lets a reused copy start again as a new one would
  template <class T>
  friend class ComponentRegistry;
  SceneObject* _object = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enableCalled = false;  // OnEnable ran and OnDisable has not yet
  bool _pendingStart = false;
  bool _destroyRequested = false;
  uint8_t _hooks = 0;            // which per-frame hooks the concrete class overrides
  const void* _class = nullptr;  // the concrete class's key (ClassKey), set when attached
  // Its places in the engine's Update, LateUpdate and FixedUpdate lists and in the registry of
  // its kind (ComponentRegistry), so that leaving them costs no search: a scene unload takes
  // thousands of components out of them.
  uint32_t _listSlots[3] = {0, 0, 0};
  uint32_t _registrySlot = 0;

  template <class T>
  friend T* ComponentCast(Component* c);
  template <class T>
  friend class ComponentRegistry;
};

/// A unique address per class: the key a component's concrete class is known by.
template <class T>
struct ClassKey {
  static constexpr char id = 0;
};

/// `c` as a T (its own class or a base of it), else nullptr. For classes derived from Component
/// the answer for each concrete class is found by dynamic_cast once and then remembered, so a
/// look-up in a frame compares addresses only (per-frame component searches lean on this).
template <class T>
T* ComponentCast(Component* c) {
  using Plain = std::remove_cv_t<T>;
  if constexpr (std::is_base_of_v<Component, Plain> && !std::is_same_v<Component, Plain>) {
    if (!c) return nullptr;
    const void* key = c->_class;
    if (key == &ClassKey<Plain>::id) return static_cast<Plain*>(c);
    if (!key) return dynamic_cast<Plain*>(c);
    // Concrete classes already asked about T, and whether each is one. One thread at a time
    // runs engine code (Engine.h), so a plain static serves.
    static std::vector<std::pair<const void*, bool>> known;
    for (const auto& [k, isT] : known)
      if (k == key) return isT ? static_cast<Plain*>(c) : nullptr;
    Plain* t = dynamic_cast<Plain*>(c);
    known.emplace_back(key, t != nullptr);
    return t;
  } else {
    return dynamic_cast<T*>(c);
  }
}
template <class T>
const T* ComponentCast(const Component* c) {
  return ComponentCast<const T>(const_cast<Component*>(c));
}

}  // namespace platform
