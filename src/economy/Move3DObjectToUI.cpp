/*
 * Carries a world object to the point that lies under a screen pixel. SetTarget stores the pixel
 * and the callback, then starts either Burst or the chase itself. _moveTowardsTarget is the
 * hand-over between the two: Update does nothing until it is set, then steps the object closer
 * each frame and, once near enough, runs the callback.
 */
#include "economy/Move3DObjectToUI.h"

#include <utility>

#include "engine/graphics/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"

using namespace platform;

namespace Zundral {

namespace {
// How far in front of the camera the chased point lies, world units.
constexpr float kTargetDepth = 50;
constexpr float kArrivalDistance = 0.5f;
}  // namespace

void Move3DObjectToUI::Awake() {
  _cam = Camera::Main(GetEngine());
  _transform = &Object();
}

void Move3DObjectToUI::SetTarget(Vec3 target, bool canBurst, Callback callback) {
  _target = target;
  _callback = std::move(callback);
  // Cleared before the burst, or an object still chasing from an earlier flight would be pulled by
  // Update and the burst tween at once.
  _moveTowardsTarget = false;
  SceneObject& self = Object();
  self.SetActive(true);

  if (self.ChildCount() > 0) {
    SceneObject* model = self.Child(0);
    float wobble = static_cast<float>(Random::Range(-5, 5));
    // Two yoyo loops of 0.4 s take the model out and back, so it ends at its starting local x
    // after 0.8 s.
    TweenEngine::Of(GetEngine())
        .LocalMoveX(model, model->LocalPosition().x + wobble, 0.4f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo);
  }

  if (canBurst)
    Burst();
  else
    _moveTowardsTarget = true;
}

void Move3DObjectToUI::Burst() {
  SceneObject& self = Object();
  Vec3 p = self.Position();
  Vec3 to(Random::Range(p.x - 5, p.x + 5), Random::Range(p.y - 5, p.y + 5), p.z - 3);
  float duration = Random::Range(0.5f, 0.75f);
  // The tween's callback checks this reference instead of using `this`, in case the component is
  // gone when the burst ends.
  Ref<Move3DObjectToUI> me(this);
  TweenEngine::Of(GetEngine())
      .Move(&self, to, duration)
      .SetUnscaled()
      .SetEase(Ease::OutBack)
      .OnComplete([me] {
        if (Move3DObjectToUI* m = me.Get()) m->_moveTowardsTarget = true;
      });
}

void Move3DObjectToUI::Update() {
  if (!_moveTowardsTarget) return;
  // The scene's camera may come after this object was created.
  if (!_cam) _cam = Camera::Main(GetEngine());
  Camera* cam = _cam.Get();
  if (!cam) return;

  SceneObject& self = Object();
  _targetPosition = cam->ScreenToWorldPoint(Vec3(_target.x, _target.y, kTargetDepth));
  // At speed 50 a frame of 0.02 s covers at most 1 unit; a frozen game clock gives a step of 0.
  Vec3 p = MoveTowards(self.Position(), _targetPosition, _speed * GetEngine().GetTime().deltaTime);
  self.SetPosition(p);
  if (glm::distance(p, _targetPosition) < kArrivalDistance) {
    _moveTowardsTarget = false;
    // Taken out first: the callback may hand this object a new flight.
    Callback arrived = std::move(_callback);
    if (arrived) arrived();
    self.SetActive(false);
  }
}

}  // namespace Zundral
