#pragma once
// The engine context: owns the scene objects, the clock, the routine scheduler, the tween
// engine, the services, the random generator and the coroutine frame pool, and runs one frame
// per Step in the order FrameOrder.h declares. Several engines may live in one process side by
// side; static-style helpers (Random, WaitForSeconds, Utils) reach the "current" one: the
// engine stepping or building now, else the newest alive.
//
// The thread rule: one thread at a time runs engine code, for every engine of the process (the
// handle table and the type caches are shared by them). A thread starts using an engine made or
// last used on another at Engine::TakeOver(), after a hand-over that orders the two threads
// (joining the other, or a future's get). Debug builds assert it at every entry point.
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>
#ifndef NDEBUG
#include <thread>
#endif

#include "engine/scene/Component.h"
#include "engine/scene/EngineSystem.h"
#include "engine/scene/FrameOrder.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Template.h"
#include "engine/time/FramePool.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace platform {

class Engine {
 public:
  Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  /// The engine stepping or building now, else the newest alive (or taken over last).
  static Engine& Current();
  static Engine* CurrentOrNull();

  /// The hand-over point of the thread rule: the calling thread owns this engine from now on,
  /// and it is the newest engine (the one Current names outside a step).
  void TakeOver();
  /// Debug builds stop here when a thread other than the owner uses the engine.
  void AssertOwner() const {
#ifndef NDEBUG
    if (std::this_thread::get_id() != _owner) OwnerMismatch();
#endif
  }

  /// This engine's random generator, which the static Random functions draw from while it is
  /// current; it starts as a copy of the generator current when the engine was made.
  std::mt19937& RandomGenerator() { return _random; }
  /// The pool of this engine's coroutine frames.
  FramePool& Frames() { return _framePool; }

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
  /// As DestroyImmediate for each in turn (those already gone skipped), the list of objects
  /// closed up once at the end rather than after each.
  void DestroyImmediate(const std::vector<Ref<SceneObject>>& objects);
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
  /// As an outermost Build, but what it makes stays asleep: no Awake or OnEnable (nothing
  /// draws, collides or updates) until WakeBuilt. `roots` receives the tops of the new trees.
  void BuildAsleep(const std::function<void()>& build, std::vector<Ref<SceneObject>>& roots);
  /// Wakes the trees of a BuildAsleep in creation order (those destroyed meanwhile skipped),
  /// and clears `roots`.
  void WakeBuilt(std::vector<Ref<SceneObject>>& roots);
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
  /// use. Systems run at each phase of the frame in the fixed order of FrameOrder.h, whoever
  /// used them first.
  template <class T>
  T& System() {
    size_t i = static_cast<size_t>(SystemTypeIndex::Of<T>());
    if (i < _systemsByType.size() && _systemsByType[i]) return *static_cast<T*>(_systemsByType[i]);
    // A system's constructor may fetch other systems (growing the table): index again after it.
    auto owned = std::make_unique<T>(*this);
    T* raw = owned.get();
    AddSystem(std::move(owned), FrameRankOf<T>());
    if (i >= _systemsByType.size()) _systemsByType.resize(i + 1);
    _systemsByType[i] = raw;
    return *raw;
  }
  /// The systems in the order they run, for tests and tools.
  const std::vector<EngineSystem*>& Systems() const { return _systems; }

 private:
  friend class SceneObject;
  friend class Component;
  /// Makes an engine current for the length of a step or a build, then puts the last one back.
  class ActiveScope {
   public:
    explicit ActiveScope(Engine* engine);
    ~ActiveScope();
    ActiveScope(const ActiveScope&) = delete;
    ActiveScope& operator=(const ActiveScope&) = delete;

   private:
    Engine* _previous;
  };

  void AddSystem(std::unique_ptr<EngineSystem> system, int rank);
  void LinkNewest();
  void Unlink();
#ifndef NDEBUG
  [[noreturn]] static void OwnerMismatch();
#endif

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

  // Declared first so that it goes last: every frame of the routines and systems below
  // returns to it before it frees its chunks.
  FramePool _framePool;
  std::mt19937 _random;
  Time _time;
  RoutineScheduler _routines;
  std::vector<std::unique_ptr<EngineSystem>> _ownedSystems;  // in the order they were made
  std::vector<EngineSystem*> _systems;                       // in frame order
  std::vector<int> _systemRanks;  // each system's rank in FrameOrder.h, in frame order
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
  std::vector<SceneObject*> _buildObjects;  // the outermost build's lists, kept for the next
  std::vector<Ref<SceneObject>> _buildRoots;
  int _destroyDepth = 0;     // > 0 while objects are being destroyed
  bool _objectGaps = false;  // _objects has empty slots to close
  bool _listsDirty = false;
  Engine* _older = nullptr;  // the engines alive, oldest to newest
  Engine* _newer = nullptr;
#ifndef NDEBUG
  std::thread::id _owner = std::this_thread::get_id();
#endif
};

}  // namespace platform
