/*
 * Starts the player up and turns pointer presses into walking and standing. Start lays out the
 * road and then loads the saved level and band; from then on Update sends a press to
 * EnableControls and a release to DisableControls, which switch animation, path follower, camera
 * and panels together. Scenes suspend this through TakeControl and GiveBackControl, whose counts
 * per holder decide when _canMove returns. A running knock-back keeps its own speed and direction
 * throughout, so the walking code checks for it before touching them.
 */
#include "player/PlayerController.h"

#include <algorithm>

#include "economy/CurrencyFormat.h"
#include "economy/CurrencyManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/motion/PathFollower.h"
#include "engine/scene/Engine.h"
#include "engine/services/Input.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/TextLabel.h"
#include "flow/GameManager.h"
#include "followers/PlayerFollower.h"
#include "helpers/AnimatorExtensions.h"
#include "helpers/CameraExtensions.h"
#include "presentation/CameraFollow.h"
#include "road/InteratableCharacter.h"

using namespace platform;

namespace Zundral {

Ref<PlayerController> PlayerController::Instance;

void PlayerController::Awake() { Instance = this; }

void PlayerController::Start() {
  isAlive = true;
  InitSplineMovement();
  SetPlayerLevelText();
  SetLevel(0);
  SetLevel(1);
  PrewarmRoadSets();
  SetPlayer();
  // The lay-outs above priced their gates before the stored level was loaded.
  RefreshGateValues();
  GameManager& gm = *GameManager::Instance;
  CameraExtensions::ChangeFOV(*gm.mainCam, gm.defaultFOV + 5, 0.2f);
  CameraExtensions::SwingCameraLocal(*gm.mainCam, *cameraFollow->closeCameraView, 0.5f, 0);
  // Keeps the gain text's local height as it stands at start-up.
  yPos = _playerSoulGainText->Object().LocalPosition().y;
}

void PlayerController::InitSplineMovement() {
  _pathFollower->Rebuild();
  _pathFollower->follow = false;
  _pathFollower->followSpeed = _defaultSpeed;
  _pathFollower->autoStartPosition = true;
}

void PlayerController::SetPlayer() {
  PreferenceStore& prefs = Services::Of(GetEngine()).Prefs();
  if (!prefs.HasKey(KEY_PLAYER_LEVEL)) prefs.SetInt(KEY_PLAYER_LEVEL, 1);
  int stored = prefs.GetInt(KEY_PLAYER_LEVEL, 1);
  // A level outside the stage models has no model, anchor or gain to show: play the nearest
  // one, and say so. The store keeps its value until the next level change writes it.
  int level = std::clamp(stored, 1, LastStage());
  if (level != stored)
    Log::Write("Saved player level " + std::to_string(stored) +
               " has no stage model; playing level " + std::to_string(level));
  _playerLevel = static_cast<float>(level);
  size_t index = static_cast<size_t>(level - 1);
  if (index < _playerStageModels.size()) _playerStageModels[index]->SetActive(true);
  if (index < _animators.size()) _animator = _animators[index];
  SetPlayerLevelText();
  RestoreFollowers();
  // Has to follow the activation of the stage model, because UpdateAnimation skips animators on
  // inactive objects.
  UpdateAnimation(AnimationState::Idle);
  Services::Of(GetEngine()).GetAnalytics().LevelStarted(static_cast<int>(_playerLevel));
}

void PlayerController::Update() {
  Input& input = GetEngine().System<Input>();
  // Cleared ahead of the early return, which tests this very flag; placed after it, the flag would
  // block its own reset and no later press would start a walk.
  if (input.GetPointerUp()) _isButtonClicked = false;
  if (!isAlive || !_canMove || _isButtonClicked) return;
  if (input.GetPointerDown()) {
    isScreenHeld = true;
    EnableControls();
  }
  if (input.GetPointerUp()) {
    isScreenHeld = false;
    DisableControls();
  }
  // Stages count from 1 and parentObj from 0: stage 3 reads entry 2. The canvas takes that
  // object's world height as its own local height.
  int index = GetPlayerStage() - 1;
  if (index >= 0 && index < static_cast<int>(parentObj.size()))
    _playerCanvas->SetLocalPosition(
        Vec3(0, parentObj[static_cast<size_t>(index)]->Position().y, 0));
}

void PlayerController::SetEveryoneAnimation(AnimationState state) {
  UpdateAnimation(state);
  for (auto& f : playerFollowers)
    if (f) f->UpdateAnimation(state);
  for (auto& p : interatableCharacters)
    if (p) p->UpdateAnimation(state);
}

void PlayerController::EnableControls() {
  GameManager& gm = *GameManager::Instance;
  if (CurrencyManager* coins = gm.coinManager.Get()) StartCoroutine(coins->UpGradeButtons());
  SetEveryoneAnimation(AnimationState::Walk);
  // During a knock-back only the speed and direction are left alone; the walk animation, camera
  // and panels still change.
  if (!GetEngine().Routines().IsRunning(_knockBackroutine)) {
    _pathFollower->followSpeed = _defaultSpeed;
    _pathFollower->direction = PathFollower::Direction::Forward;
  }
  _pathFollower->follow = true;
  CameraExtensions::SwingCameraLocal(*gm.mainCam, *cameraFollow->longCameraView, 0.5f, 0);
  CameraExtensions::ChangeFOV(*gm.mainCam, gm.defaultFOV, 0.2f);
  if (!gm.creative) gm.upgradePanel->SetActive(false);
  gm.mergePanel->SetActive(false);
}

void PlayerController::DisableControls() {
  GameManager& gm = *GameManager::Instance;
  SetEveryoneAnimation(AnimationState::Idle);
  TweenEngine::Of(GetEngine()).LocalRotate(_rotateObject.Get(), Vec3(0), 0.5f);
  // A release in mid knock-back must not stop the follower, or the player would halt partway
  // through being pushed.
  if (!GetEngine().Routines().IsRunning(_knockBackroutine)) {
    _pathFollower->follow = false;
    _pathFollower->followSpeed = _defaultSpeed;
    _pathFollower->direction = PathFollower::Direction::Forward;
  }
  CameraExtensions::ChangeFOV(*gm.mainCam, gm.defaultFOV + 5, 0.2f);
  CameraExtensions::SwingCameraLocal(*gm.mainCam, *cameraFollow->closeCameraView, 0.5f, 0);
  if (!gm.creative) gm.upgradePanel->SetActive(true);
  gm.mergePanel->SetActive(true);
}

// Clears the other triggers on every active animator before setting the target's on any of them.
// WalkBlend is the level less one, so level 3 gives 2.
void PlayerController::UpdateAnimation(AnimationState targetState) {
  for (auto& a : _animators)
    if (a && a->Object().ActiveSelf()) ResetOtherStateTriggers(*a, targetState);
  for (auto& a : _animators) {
    if (!a || !a->Object().ActiveSelf()) continue;
    a->SetFloat("WalkBlend", _playerLevel - 1);
    a->SetTrigger(AnimationStateName(targetState));
  }
}

// Unlike UpdateAnimation, this reaches the animators of inactive stage models too.
void PlayerController::UpdateAnimationSpeed(float targetSpeed, float duration) {
  for (auto& a : _animators)
    if (a) AnimatorExtensions::ChangeSpeed(*a, targetSpeed, duration);
}

int PlayerController::GetPlayerStage() const { return static_cast<int>(_playerLevel); }

int PlayerController::LastStage() const {
  // The floor of 1 also keeps the clamp in SetPlayer valid, since its upper bound may not fall
  // below its lower one.
  return std::max(1, static_cast<int>(_playerStageModels.size()));
}

bool PlayerController::AtLastStage() const {
  // Without the empty check, a player with no stage models would count as being at the last stage
  // from level 1.
  return !_playerStageModels.empty() && GetPlayerStage() >= LastStage();
}

void PlayerController::SetPlayerLevelText() {
  _playerLevelText->SetText("Level " + NumberText(_playerLevel));
}

// The flag holds until Update sees the pointer released.
void PlayerController::ClickedOnUpgradeButtons() { _isButtonClicked = true; }

void PlayerController::StartGame() {}

void PlayerController::StopWalking() {
  if (!isScreenHeld) return;
  isScreenHeld = false;
  DisableControls();
}

void PlayerController::TakeControl(ControlHolder who) {
  uint8_t& holds = _controlHolds[static_cast<size_t>(who)];
  // Stops at 255 instead of wrapping to 0, which would read as no hold at all.
  if (holds < UINT8_MAX) ++holds;
  _canMove = false;
  isScreenHeld = false;
  // A knock-back under way keeps driving the path follower until it ends.
  if (!GetEngine().Routines().IsRunning(_knockBackroutine)) _pathFollower->follow = false;
}

void PlayerController::GiveBackControl(ControlHolder who) {
  uint8_t& holds = _controlHolds[static_cast<size_t>(who)];
  // An unmatched hand-back ends here; decrementing 0 would wrap to 255 and lock the controls.
  if (holds == 0) return;
  --holds;
  // Any remaining hold keeps control away, including a second one of the same kind: two Partner
  // takes need two hand-backs, the first leaving the count at 1.
  for (uint8_t other : _controlHolds)
    if (other > 0) return;
  _canMove = true;
  // The finger may have gone down or up while the scene held control, unseen: the player
  // takes up the state the finger asks for now, as the hold control would have given it.
  Input& input = GetEngine().System<Input>();
  // Read afresh because Update returns early while control is held and so tracks neither press nor
  // release.
  isScreenHeld = input.GetPointer() && !_isButtonClicked;
  if (isScreenHeld)
    EnableControls();
  else
    DisableControls();
}

}  // namespace Zundral
