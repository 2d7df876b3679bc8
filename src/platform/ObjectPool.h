#pragma once
// Reuses copies of templates instead of building and destroying them: Despawn deactivates a
// copy where it is, Spawn wakes it again (its components get OnEnable, not Awake or Start).
// Pools are keyed by the address of the Template passed in, so pass a long-lived template
// (a component's field), not a temporary.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Engine.h"
#include "platform/EngineSystem.h"
#include "platform/Lifetime.h"
#include "platform/MathUtil.h"
#include "platform/Template.h"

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
  /// Deactivates a spawned copy and keeps it for reuse; anything else is destroyed.
  void Despawn(SceneObject* obj);
  /// Despawned copies of `tmpl` waiting for reuse (destroyed ones no longer count).
  int PooledCount(const Template& tmpl) const;

  void OnShutdown() override;

 private:
  // What the pool knows of a copy, indexed by the copy's lifetime slot.
  struct Origin {
    LifeId id;
    const Template* tmpl = nullptr;
    bool idle = false;
  };
  Origin* OriginOf(const SceneObject* obj);

  Engine& _engine;
  std::unordered_map<const Template*, std::vector<Ref<SceneObject>>> _idle;
  std::vector<Origin> _origins;
};

}  // namespace platform
