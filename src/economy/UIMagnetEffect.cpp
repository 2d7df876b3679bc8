/*
 * Splits an amount over a limited number of pooled icons and flies each to the target element.
 * SpawnObjects gives each icon an equal share and credits what does not divide evenly at once; a
 * share is credited only when its icon completes its tween sequence and reaches Landed. Landed
 * also returns the icon to the pool and gives feedback, which _canPlayHaptic throttles across all
 * flights of this component.
 */
#include "economy/UIMagnetEffect.h"

#include "economy/CurrencyManager.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenEngine.h"
#include "presentation/GameSounds.h"

using namespace platform;

namespace Zundral {

void UIMagnetEffect::SpawnObjects(int quantityToSpawn, Vec3 spawnPos, const Template& objectId,
                                  bool isCoin, CurrencyManager* manager) {
  int amountPerIcon = 1, remainder = 0, count = quantityToSpawn;
  if (_maxObjectCount < count) {
    if (_maxObjectCount < 1) {
      // No icon may fly: the whole amount is credited at once rather than lost.
      remainder = count;
      count = 0;
    } else {
      // With 50 to spawn and a limit of 20, each icon carries 2 and the remainder is 10: 20 * 2 +
      // 10 = 50.
      amountPerIcon = count / _maxObjectCount;
      remainder = count % _maxObjectCount;
      count = _maxObjectCount;
    }
  }

  Engine& engine = GetEngine();
  ObjectPool& pool = ObjectPool::Of(engine);
  TweenEngine& tweens = TweenEngine::Of(engine);
  // Left null for anything but coins, which turns off both the remainder's credit below and the
  // credit on landing.
  Ref<CurrencyManager> credited(isCoin ? manager : nullptr);
  for (int i = 0; i < count; ++i) {
    SceneObject* icon =
        pool.Spawn(objectId, Object().Position(), Quat(1, 0, 0, 0), _objectParent.Get());
    if (!icon) continue;
    // Spawn placed the icon at this component's world position; the start that counts is spawnPos
    // in the parent's space, and the burst range is measured from it.
    icon->SetLocalPosition(spawnPos);
    icon->SetLocalScale(Vec3(1));
    icon->SetLocalEulerAngles(Vec3(0, 0, static_cast<float>(Random::Range(0, 360))));
    Vec3 from = icon->LocalPosition();
    float bx = Random::Range(from.x - 200, from.x + 200);
    float by = Random::Range(from.y - 200, from.y + 200);
    float burst = Random::Range(0.3f, 0.6f);
    float glide = Random::Range(0.3f, 0.6f);

    // The sequence belongs to this component, so `this` is alive whenever it completes.
    Ref<SceneObject> flying(icon);
    // The target's local position is read now, while the sequence is built, so an icon in flight
    // does not follow a target that moves later.
    tweens.NewSequence(this)
        .Append(tweens.LocalMove(icon, Vec3(bx, by, 0), burst).SetEase(Ease::OutBack))
        .Append(tweens.LocalMove(icon, _objectTarget->LocalPosition(), glide).SetEase(Ease::Linear))
        .OnComplete([this, flying, credited, amountPerIcon] {
          Landed(flying.Get(), amountPerIcon, credited.Get());
        });
  }
  if (CurrencyManager* m = credited.Get()) m->UpdateCurrency(remainder, true, false);
}

// The throttle covers the haptic and the sound only: an icon landing within 0.05 s of the last
// feedback is silent but is still despawned and credited.
void UIMagnetEffect::Landed(SceneObject* icon, int amount, CurrencyManager* manager) {
  if (_canPlayHaptic) {
    Services::Of(GetEngine()).GetHaptics().Play(HapticType::LightImpact);
    GameSounds::Play(GetEngine(), GameSounds::kCoin);
    _canPlayHaptic = false;
    StartCoroutine(ResetHapticLater());
  }
  ObjectPool::Of(GetEngine()).Despawn(icon);
  if (manager) manager->UpdateCurrency(amount, true, false);
}

Routine UIMagnetEffect::ResetHapticLater() {
  co_await WaitForSeconds{0.05f};
  ResetHaptic();
}

void UIMagnetEffect::ResetHaptic() { _canPlayHaptic = true; }

}  // namespace Zundral
