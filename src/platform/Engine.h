#pragma once
// The engine context: owns the scene objects, the clock, the routine scheduler, the tween
// engine and the services, and runs one frame per Step in a fixed order. One Engine is
// "current" at a time (the newest alive), which is what static-style helpers reach.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/EngineSystem.h"
#include "platform/RoutineScheduler.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Time.h"

namespace platform {

class Engine {
 public:
  Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  /// The newest engine still alive.
  static Engine& Current();
  static Engine* CurrentOrNull();

  // --- objects ---
  /// A new empty object, active, at the parent's origin (or the world origin).
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  /// Copies a template: builds its tree, places the root, then wakes its components.
  SceneObject* Instantiate(const Template& tmpl, SceneObject* parent = nullptr);
  SceneObject* Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr);
  /// Destroys at the end of this frame (children too).
  void Destroy(SceneObject* obj);
  /// Destroys once this many scaled seconds have passed.
  void Destroy(SceneObject* obj, float delaySeconds);
  void Destroy(Component* component);
  /// Destroys at once; only for teardown and scene unloading, never from a component's hook.
  void DestroyImmediate(SceneObject* obj);
  /// Every object, in creation order among the living. While objects are being destroyed (in
  /// their OnDestroy hooks) the slots of those already gone are empty.
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return _objects; }
  /// First root or descendant with this name (any active state), or nullptr.
  SceneObject* FindObject(const std::string& name) const;
  /// First object with this name that is active in the hierarchy, else FindObject's: of two
  /// like-named buttons on two screens, the one on the screen shown.
  SceneObject* FindShownObject(const std::string& name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : _objects)
      if (o && (includeInactive || o->ActiveInHierarchy()))
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  /// Appends every component of type T, object by object in creation order, to `out`.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& o : _objects)
      if (o && (includeInactive || o->ActiveInHierarchy())) o->GetComponents<T>(out);
  }

  /// Runs `build` as one template build: every object it creates wakes (Awake, OnEnable) only
  /// after it returns, in creation order. Scene builders run this way.
  void Build(const std::function<void()>& build);
  /// While > 0, components added wait to wake until the outermost build ends.
  bool IsBuilding() const { return _buildDepth > 0; }

  // --- frame ---
  /// Runs one frame of `realDeltaSeconds` measured seconds.
  void Step(float realDeltaSeconds);
  Time& GetTime() { return _time; }
  const Time& GetTime() const { return _time; }
  /// Whether a timed action set for `atTime` (scaled game time) is due in this frame: the test
  /// of timed destroys, which timed despawns share.
  bool IsDue(double atTime) const { return _time.time + 1e-6 >= atTime; }
  RoutineScheduler& Routines() { return _routines; }

  /// The engine's subsystem of type T, created (default-constructed with this engine) on first
  /// use. Systems are called in the order in which they were first used.
  template <class T>
  T& System() {
    size_t i = static_cast<size_t>(SystemTypeIndex::Of<T>());
    if (i < _systemsByType.size() && _systemsByType[i]) return *static_cast<T*>(_systemsByType[i]);
    // A system's constructor may fetch other systems (growing the table): index again after it.
    auto owned = std::make_unique<T>(*this);
    T* raw = owned.get();
    _systems.push_back(std::move(owned));
    if (i >= _systemsByType.size()) _systemsByType.resize(i + 1);
    _systemsByType[i] = raw;
    return *raw;
  }

 private:
  friend class SceneObject;
  friend class Component;

  void OnComponentAttached(Component* c);
  void WakeTree(SceneObject* root);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void QueueStart(Component* c);
  void RunStarts();
  void Dispatch(std::vector<Component*>& list, void (Component::*hook)());
  void RunFixedSteps();
  void ProcessDestroys();
  void DestroyTree(SceneObject* obj);
  void ForgetComponent(Component* c);
  void CompactLists();
  void CloseObjectGaps();

  Time _time;
  RoutineScheduler _routines;
  std::vector<std::unique_ptr<EngineSystem>> _systems;
  std::vector<EngineSystem*> _systemsByType;
  std::vector<std::unique_ptr<SceneObject>> _objects;
  std::vector<Component*> _updateList, _lateUpdateList, _fixedUpdateList;
  std::vector<Ref<Component>> _startQueue;
  std::vector<Ref<SceneObject>> _destroyQueue;
  std::vector<Ref<Component>> _componentDestroyQueue;
  std::vector<Ref<SceneObject>> _destroyingObjects;  // the batch ProcessDestroys works through
  std::vector<Ref<Component>> _destroyingComponents;
  struct TimedDestroy {
    Ref<SceneObject> object;
    double atTime;
  };
  std::vector<TimedDestroy> _timedDestroys;
  int _buildDepth = 0;
  int _destroyDepth = 0;     // > 0 while objects are being destroyed
  bool _objectGaps = false;  // _objects has empty slots to close
  bool _listsDirty = false;
  Engine* _previous = nullptr;
};

}  // namespace platform
