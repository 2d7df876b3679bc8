#include "economy/Move2DObjectToUI.h"

#include <utility>

#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"

using namespace platform;

namespace Zundral {

void Move2DObjectToUI::Awake() { _transform = &Object(); }

void Move2DObjectToUI::SetTarget(Vec3 target, bool canBurst, Callback callback) {
  _target = target;
  _callback = std::move(callback);
  SceneObject& self = Object();
  self.SetActive(true);

  // Draw order matters for reproducible runs: rotation, burst point, burst time, glide time.
  self.SetLocalScale(Vec3(1));
  self.SetLocalEulerAngles(Vec3(0, 0, static_cast<float>(Random::Range(0, 360))));
  Vec3 from = self.LocalPosition();
  float bx = Random::Range(from.x - 200, from.x + 200);
  float by = Random::Range(from.y - 200, from.y + 200);

  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  Sequence sequence = tweens.NewSequence(this);
  if (canBurst) {
    float burst = Random::Range(_burstSpeedMin, _burstSpeedMax);
    sequence.Append(tweens.LocalMove(&self, Vec3(bx, by, 0), burst).SetEase(Ease::OutBack));
  }
  float glide = Random::Range(_moveSpeedMin, _moveSpeedMax);
  sequence.Append(tweens.LocalMove(&self, _target, glide).SetEase(Ease::Linear));
  sequence.OnComplete([this] {
    // Taken out first: the callback may hand this coin a new flight and a new callback.
    Callback arrived = std::move(_callback);
    if (arrived) arrived();
  });
}

}  // namespace Zundral
