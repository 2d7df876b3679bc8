#include "road/Enemy.h"

#include "engine/anim/Animator.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"
#include "helpers/AnimatorExtensions.h"

using namespace platform;

namespace Zundral {

void Enemy::Start() {
  // Spawn points past x 75 lie on the hell side, which wears the second model.
  const size_t index = Object().LocalPosition().x > 75 ? 1 : 0;
  if (index >= _models.size() || !_models[index]) return;
  SceneObject* chosen = _models[index].Get();
  chosen->SetActive(true);
  _animator = chosen->GetComponentInChildren<Animator>(true);
  _model = chosen;
  if (SceneObject* box = _hitBox.Get()) {
    box->SetActive(true);
    LateUpdate();
  }
  UpdateAnimation(AnimationState::Walk);
  MoveModel();
}

void Enemy::LateUpdate() {
  if (_hitBox && _model) _hitBox->SetLocalPosition(_model->LocalPosition());
}

void Enemy::OnDestroy() {
  // Paused tweens are never updated, so they would not notice their target is gone.
  seq.Kill();
  _turn.Kill();
}

void Enemy::OnReuse() {
  _animator = {};
  _model = {};
  seq = {};
  _turn = {};
}

void Enemy::MoveModel() {
  if (!_model) return;
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  SceneObject* model = _model.Get();
  // The sequence belongs to the enemy and ends with it, so its callbacks may use `this`. The
  // turns run by themselves, during the wait that follows each walk.
  seq = tweens.NewSequence(this);
  seq.Append(
      tweens.LocalMoveX(model, _XLimit, 2).SetEase(Ease::Linear).SetDelay(1).OnComplete([this] {
        Turn(-90);
      }));
  seq.Append(
      tweens.LocalMoveX(model, -_XLimit, 2).SetEase(Ease::Linear).SetDelay(1).OnComplete([this] {
        Turn(90);
      }));
  seq.OnComplete([this] {
    seq.Kill();
    MoveModel();
  });
}

void Enemy::Turn(float yaw) {
  if (!_model) return;
  _turn = TweenEngine::Of(GetEngine())
              .LocalRotate(_model.Get(), Vec3(0, yaw, 0), 1, RotateMode::Shortest)
              .SetEase(Ease::Linear);
}

Routine Enemy::PushPlayerBack() {
  seq.Pause();
  // A push during a wait lands in the middle of the turn: left running, the turn would undo
  // the push's yaw and the enemy would walk on askew. It waits until the yaw is restored.
  _turn.Pause();
  UpdateAnimation(AnimationState::Push);
  if (SceneObject* model = _model.Get()) {
    TweenEngine& tweens = TweenEngine::Of(GetEngine());
    const float yaw = model->LocalEulerAngles().y;
    tweens.LocalRotate(model, Vec3(0, 180, 0), 0.2f, RotateMode::Shortest).SetEase(Ease::Linear);
    Ref<Enemy> self(this);
    tweens.LocalRotate(model, Vec3(0, yaw, 0), 0.2f, RotateMode::Shortest)
        .SetEase(Ease::Linear)
        .SetDelay(1)
        .OnComplete([self] {
          if (self) self->_turn.Play();
        });
  }
  co_await WaitForSeconds{1};
  UpdateAnimation(AnimationState::Walk);
  seq.Play();
}

void Enemy::UpdateAnimation(AnimationState targetState) {
  Animator* a = _animator.Get();
  if (!a) return;
  ResetOtherStateTriggers(*a, targetState);
  a->SetTrigger(AnimationStateName(targetState));
}

void Enemy::UpdateAnimationSpeed(float targetSpeed, float duration) {
  if (Animator* a = _animator.Get()) AnimatorExtensions::ChangeSpeed(*a, targetSpeed, duration);
}

}  // namespace Zundral
