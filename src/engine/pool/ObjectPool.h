#pragma once
// Reuses copies of templates instead of building and destroying them: Despawn deactivates a
// copy, Spawn wakes it again. A copy from Spawn comes back as it was left (its components get
// OnEnable, not Awake or Start). One from SpawnAsNew comes back as a new copy would: its built
// state is recorded at the build and put back when it is despawned (see BuiltState), and its
// components start again; those with state of their own take a new identity, so that nothing
// of their last use reaches them. Pools are keyed by the template's identity (Template::Key),
// which its copies share: a template made once for the run gives every scene the same pool, and
// what the pool keeps of a template (waiting copies, built states) is bounded by the copies of
// it that exist at once. Once neither the template nor a copy of it is left, the pool forgets
// it. Spawn all copies of one template the same way.
//
// Across a scene load, the copies that behave as new outlive the scene that used them: the
// pool puts them back as built before the scene goes and keeps them at the top level, so the
// next scene spawns them without building any. Those of a template that nothing holds once the
// scene is gone (one the scene made for itself) are destroyed then.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/pool/ObjectPoolState.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EngineSystem.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Template.h"

namespace platform {

class ObjectPool final : public EngineSystem {
 public:
  explicit ObjectPool(Engine& engine);
  /// The engine's pool, created on first use.
  static ObjectPool& Of(Engine& engine) { return engine.System<ObjectPool>(); }

  /// A copy of `tmpl` placed at the world position and rotation, under `parent` (or a root):
  /// a despawned copy when one is waiting, else a new one. Null when the template builds none.
  SceneObject* Spawn(const Template& tmpl, Vec3 position, Quat rotation,
                     SceneObject* parent = nullptr);
  /// As Spawn, for a copy that behaves as new each time: a reused one is as built, and its
  /// components start again before its first frame. A new one allocates; a reused one does not.
  SceneObject* SpawnAsNew(const Template& tmpl, Vec3 position, Quat rotation,
                          SceneObject* parent = nullptr);
  /// Deactivates a spawned copy and keeps it for reuse (one from SpawnAsNew is put back as
  /// built at once, parts it sent elsewhere included); anything else is destroyed.
  void Despawn(SceneObject* obj);
  /// Despawns `obj` at the end of the frame in which `delaySeconds` scaled seconds have passed
  /// (0: at the end of this frame), as Engine::Destroy with a delay destroys; anything not
  /// spawned here is destroyed so. A copy despawned before then is not despawned again.
  void Despawn(SceneObject* obj, float delaySeconds);
  /// Builds copies that behave as new (see SpawnAsNew) until `count` of them exist, in play or
  /// waiting, so that spawns of up to that many at once allocate nothing.
  void Prewarm(const Template& tmpl, int count);
  /// Copies of `tmpl` from SpawnAsNew or Prewarm that exist, in play or waiting.
  int CopyCount(const Template& tmpl);
  /// Despawned copies of `tmpl` waiting for reuse (destroyed ones no longer count).
  int PooledCount(const Template& tmpl) const;
  /// Whether `obj` is a copy of this pool waiting for reuse: out of play, whatever it shows.
  bool IsIdle(const SceneObject& obj) const;
  /// Whether `obj` is a copy this pool spawned (in play or waiting).
  bool Holds(const SceneObject& obj) const;
  /// Templates the pool keeps lists for, and built states it keeps, for copies or spare.
  int TemplateCount() const { return static_cast<int>(_kinds.size()); }
  int BuiltStateCount() const;

  /// Off, copies from SpawnAsNew are destroyed when despawned (with the parts they sent
  /// elsewhere), so every spawn builds a new one: to check reuse against new copies.
  bool reuseAsNew = true;

  void OnEndOfFrame() override;
  void OnSceneUnloading() override;
  void OnSceneUnloaded() override;
  void OnShutdown() override;

 private:
  // The copies of one template.
  struct Kind {
    Template tmpl;  // holds the key: no other template can have it while the pool knows it
    std::vector<Ref<SceneObject>> copies;  // every copy built, until it is found gone
    std::vector<Ref<SceneObject>> idle;    // despawned, waiting for reuse
    // Built states of copies gone, captured into again by the next copies built.
    std::vector<std::unique_ptr<BuiltState>> spare;
  };
  // What the pool knows of a copy, indexed by the copy's lifetime slot.
  struct Origin {
    LifeId id;
    const void* key = nullptr;  // its Kind's
    bool idle = false;
    std::unique_ptr<BuiltState> built;  // for copies that behave as new
  };
  Origin* OriginOf(const SceneObject* obj);
  const Origin* OriginOf(const SceneObject* obj) const;
  SceneObject* Take(const Template& tmpl, Vec3 position, Quat rotation, SceneObject* parent,
                    bool asNew);
  SceneObject* Build(const Template& tmpl, Vec3 position, Quat rotation, SceneObject* parent,
                     bool asNew);
  /// Clears the record of a copy, its built state kept as a spare of its template.
  void Forget(Origin& origin);
  /// Drops the copies of `kind` that are gone, and their records.
  void Prune(Kind& kind);
  /// Prunes every kind, and forgets those of templates that nothing else holds any more.
  void Sweep();

  Engine& _engine;
  std::unordered_map<const void*, Kind> _kinds;  // by Template::Key
  std::vector<Origin> _origins;
  struct TimedDespawn {
    Ref<SceneObject> object;
    double atTime;
  };
  std::vector<TimedDespawn> _timed;      // in the order asked for
  std::vector<const void*> _unloadKeys;  // the kinds a scene unload goes through
};

}  // namespace platform
