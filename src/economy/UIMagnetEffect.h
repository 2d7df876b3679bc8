#pragma once
// Spawns interface icons from the pool, bursts each out and flies it to a fixed interface
// target; each landing plays a throttled haptic and, for coins, credits the coin manager.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Template.h"
#include "engine/time/Routine.h"

namespace platform {
class SceneObject;
}

namespace Zundral {

class CurrencyManager;

class UIMagnetEffect : public platform::Component {
 public:
  /// Interface container of the spawned icons.
  platform::Ref<platform::SceneObject> _objectParent;
  /// Element whose local position (in the container's space) the icons fly to.
  platform::Ref<platform::SceneObject> _objectTarget;
  /// Most icons spawned at once.
  int _maxObjectCount = 20;
  /// Throttle of the landing haptic: at most one per 0.05 s of game time.
  bool _canPlayHaptic = true;

  /// Flies quantityToSpawn worth of icons from spawnPos (container space). objectId must
  /// outlive the flight (the pool keys on its address); manager may be null.
  void SpawnObjects(int quantityToSpawn, platform::Vec3 spawnPos,
                    const platform::Template& objectId, bool isCoin, CurrencyManager* manager);

 private:
  void Landed(platform::SceneObject* icon, int amount, CurrencyManager* manager);
  void ResetHaptic();
  platform::Routine ResetHapticLater();
};

}  // namespace Zundral
