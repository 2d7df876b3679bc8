/*
 * Changes the player's level and plays the motion around it: the knock-back slide, the screen
 * shake and the transformation between stage models. An upgrade and a degradation both change
 * _playerLevel at once, then start the same coroutine, UpgradePlayerModel, which swaps the visible
 * model 0.6 seconds later. isScreenHeld decides whether the player walks or idles once a slide or
 * a transformation is over.
 */
#include "economy/IncrementalUpgrade.h"
#include "engine/anim/Animator.h"
#include "engine/motion/PathFollower.h"
#include "engine/scene/Engine.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenEngine.h"
#include "flow/GameManager.h"
#include "followers/PlayerFollower.h"
#include "helpers/CameraExtensions.h"
#include "player/PlayerController.h"
#include "presentation/GameSounds.h"

using namespace platform;

namespace Zundral {

void PlayerController::SetFollowersAnimation(AnimationState state) {
  for (auto& f : playerFollowers)
    if (f) f->UpdateAnimation(state);
}

Routine PlayerController::KnockBack() {
  UpdateAnimation(AnimationState::Back);
  SetFollowersAnimation(AnimationState::Back);
  PathFollower& path = *_pathFollower;
  path.followSpeed = _knockBackSpeed;
  // Following stays off for one frame while speed, turning and direction change, so the slide
  // starts with all of them in place.
  path.follow = false;
  path.turnToDirection = false;
  path.direction = PathFollower::Direction::Backward;
  co_await NextFrame();
  path.follow = true;  // slides backwards, still facing forward
  co_await WaitForSeconds(0.5f);
  // The hold is read after the slide, so pressing or letting go during the half second still picks
  // the right state.
  AnimationState state = isScreenHeld ? AnimationState::Walk : AnimationState::Idle;
  UpdateAnimation(state);
  SetFollowersAnimation(state);
  path.followSpeed = _defaultSpeed;
  // Without a hold, following stays off and the player stands where the slide ended.
  path.follow = false;
  path.direction = PathFollower::Direction::Forward;
  path.turnToDirection = true;
  if (isScreenHeld) {
    co_await NextFrame();
    path.follow = true;
  }
  _knockBackroutine = {};
}

void PlayerController::ShowScreenShakeEffect() {
  CameraExtensions::Shake(*GameManager::Instance->mainCam, Vec3(0, 0, 1), 4);
  SceneObject* effect = _screenShakeEffect.Get();
  effect->SetActive(true);
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  // Ten yoyo legs of 0.1 seconds make one second, and the even count ends on the starting scale
  // before the effect is hidden.
  tweens.Scale(effect, effect->LocalScale() + Vec3(0.2f), 0.1f)
      .SetLoops(10, LoopType::Yoyo)
      .SetEase(Ease::Linear)
      .OnComplete([effect, &tweens] {
        effect->SetActive(false);
        tweens.Scale(effect, 1.2f, 0);
      });
}

// Costs one level, and only while the creative flag is set. The lower level is stored by the
// coroutine once the model has changed, not here.
void PlayerController::DegradePlayer() {
  if (!GameManager::Instance->creative) return;
  // Level 1 is the floor: below it no stage model or gain table has an entry.
  if (_playerLevel <= 1) return;
  _playerLevel -= 1;
  SetPlayerLevelText();
  StartCoroutine(UpgradePlayerModel(nullptr));
}

void PlayerController::UpgradePlayerModel_PowerButton(IncrementalUpgrade* btn) {
  _playerLevel += 1;
  SetPlayerLevelText();
  // Stored with the purchase that pays for it; the transformation's own store then finds it.
  Services::Of(GetEngine()).Prefs().SetInt(KEY_PLAYER_LEVEL, GetPlayerStage());
  StartCoroutine(UpgradePlayerModel(btn));
}

Routine PlayerController::UpgradePlayerModel(Ref<IncrementalUpgrade> btn) {
  Analytics& analytics = Services::Of(GetEngine()).GetAnalytics();
  int level = GetPlayerStage();
  analytics.LevelCompleted();
  analytics.LevelStarted(level);
  GameSounds::Play(GetEngine(), GameSounds::kTransformation);
  _transformationEffect->SetActive(true);
  UpdateAnimation(AnimationState::Transform);
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  tweens.LocalRotate(_rotateObject.Get(), Vec3(0), 0);
  SceneObject* stage = _playerStageParent.Get();
  // Up and down take 2 x 0.3 = 0.6 seconds, so the model swap after the wait falls on the landing.
  // The spin below runs 4 x 0.2 = 0.8 seconds, 180 degrees a leg, and is over before the rotation
  // is reset at 1.1 seconds.
  tweens.LocalMoveY(stage, 7, 0.3f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
  tweens.LocalRotate(stage, Vec3(0, 180, 0), 0.2f)
      .SetLoops(4, LoopType::Incremental)
      .SetEase(Ease::Linear);
  co_await WaitForSeconds(0.6f);
  level = GetPlayerStage();  // a transformation overlapping this one may have changed it
  for (auto& model : _playerStageModels)
    if (model) model->SetActive(false);
  // A level without a stage model (below 1 or past the last) keeps no model shown; the level
  // is still stored, so the next upgrade or degradation finds its way back.
  int index = level - 1;
  if (index >= 0 && index < static_cast<int>(_playerStageModels.size())) {
    _playerStageModels[static_cast<size_t>(index)]->SetActive(true);
    // The animator changes with the model, ahead of the UpdateAnimation call below that sets its
    // walk or idle state.
    _animator = _animators[static_cast<size_t>(index)];
  }
  PreferenceStore& prefs = Services::Of(GetEngine()).Prefs();
  if (prefs.GetInt(KEY_PLAYER_LEVEL, 0) != level) prefs.SetInt(KEY_PLAYER_LEVEL, level);
  // Gains are read from tables by level, so the numbers on the gates change with it.
  RefreshGateValues();
  UpdateAnimation(isScreenHeld ? AnimationState::Walk : AnimationState::Idle);
  // The button stays locked until the new model stands. A degradation passes no button.
  if (btn) btn->lockButton = false;
  co_await WaitForSeconds(0.5f);
  tweens.LocalRotate(stage, Vec3(0), 0);
  _transformationEffect->SetActive(false);
}

}  // namespace Zundral
