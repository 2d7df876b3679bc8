/*
 * Runs a roadside partner's meeting with the player as a chain of coroutines and tween callbacks.
 * CheckIfPlayerCanFollow either leaves the partner behind or calls FollowPlayer, which compares
 * levels and picks Refuse or Accept. Refuse leads through Shove and ResetPlayerMovement to
 * DestroySceneObject, which waits for canDestroy; Accept starts StartTimer, which covers the kiss,
 * the follow time and the walk back that ends in Leave. Movement is applied to the chosen model's
 * parent, hung under the player's partner point and later detached, while the component's own
 * object is not moved here and so marks the spot to return to.
 */
#include "road/InteratableCharacter.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "player/PlayerController.h"
#include "presentation/GameSounds.h"

using namespace platform;

namespace Zundral {

namespace {

constexpr int kMinLevel = 4;
constexpr int kMaxLevel = 6;
// Seconds of the steps of both reactions.
constexpr float kCheckDelay = 0.5f;
// Shared by turns and waits that must end together: StartTimer waits exactly this long for the
// turn begun in Accept.
constexpr float kTurn = 0.5f;
constexpr float kShoveDelay = 0.7f;
constexpr float kShoveOut = 0.4f;
constexpr float kHitDelay = 0.3f;
constexpr float kHitHold = 0.7f;
constexpr float kAcceptWalk = 1;
constexpr float kKiss = 1;
constexpr float kTurnAbout = 1;
constexpr float kRemovalPoll = 1;
// Units per second of the walk back to the partner's spot.
constexpr float kWalkBackSpeed = 4;
// The player's model turns sideways to face the partner.
const Vec3 kFacePartner(0, 90, 0);
// Opposite yaw to kFacePartner, so that the two look at each other.
const Vec3 kFacePlayer(0, -90, 0);

// Null without an animator; callers then skip the turn, and ResetPlayerMovement gives control back
// at once instead of after it.
SceneObject* PlayerModel(PlayerController& player) {
  Animator* a = player._animator.Get();
  return a ? &a->Object() : nullptr;
}

}  // namespace

const char* InteratableCharacter::PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Waiting: return "waiting";
    case Phase::Checking: return "checking";
    case Phase::Refusing: return "refusing";
    case Phase::AwaitingRemoval: return "awaitingRemoval";
    case Phase::Kissing: return "kissing";
    case Phase::Following: return "following";
    case Phase::Leaving: return "leaving";
  }
  // Reached only by a value outside the enum, such as a bad cast.
  return "?";
}

// Start overwrites the level and StartTimer zeroes the time, so both are saved here for OnReuse.
void InteratableCharacter::Awake() {
  _builtTime = _time;
  _builtLevel = _characterLevel;
}

void InteratableCharacter::OnReuse() {
  _characterLevel = _builtLevel;
  _currentCharacter = {};
  _time = _builtTime;
  _timerIsRunning = true;
  canDestroy = false;
  _kissStarted = false;
  _phase = Phase::Waiting;
}

void InteratableCharacter::Leave() {
  Engine& engine = GetEngine();
  ObjectPool& pool = ObjectPool::Of(engine);
  // A pooled copy brings its holder and hearts home when it is put back.
  if (pool.Holds(Object())) {
    pool.Despawn(&Object());
    return;
  }
  // The holder may hang under the player or at the scene root by now, where destroying the
  // partner's own object would not take it along.
  if (SceneObject* holder = Holder()) engine.Destroy(holder);
  engine.Destroy(&Object());
}

void InteratableCharacter::Start() {
  // With no variants the choice stays empty, Holder() returns null and the moves that need a
  // holder are skipped.
  if (!_characters.empty()) {
    int pick = Random::Range(0, static_cast<int>(_characters.size()));
    _currentCharacter = _characters[static_cast<size_t>(pick)];
    if (SceneObject* chosen = _currentCharacter.Get()) chosen->SetActive(true);
  }
  // The upper bound is exclusive, hence the + 1: Range(4, 7) gives 4, 5 or 6.
  _characterLevel = Random::Range(kMinLevel, kMaxLevel + 1);
  if (TextLabel* label = _characterLevel_Text.Get())
    label->SetText("LEVEL " + std::to_string(_characterLevel));
}

SceneObject* InteratableCharacter::Holder() const {
  SceneObject* chosen = _currentCharacter.Get();
  return chosen ? chosen->Parent() : nullptr;
}

void InteratableCharacter::UpdateAnimation(AnimationState targetState) {
  Animator* a = _animator.Get();
  if (!a || !a->Object().ActiveInHierarchy()) return;
  // Clears the other states' triggers first, so that one still pending cannot pull the controller
  // out of the new state.
  ResetOtherStateTriggers(*a, targetState);
  a->SetTrigger(AnimationStateName(targetState));
}

Routine InteratableCharacter::CheckIfPlayerCanFollow() {
  _phase = Phase::Checking;
  co_await WaitForSeconds{kCheckDelay};
  // Looked up only after the wait, since the player may have gone in that half second.
  PlayerController* player = PlayerController::Instance.Get();
  if (!player) co_return;
  if (player->isScreenHeld) {
    // Met at a run and let go: the partner stays behind.
    GameSounds::Play(GetEngine(), GameSounds::kPartnerPassed);
    player->interatableCharacters.clear();
    StartCoroutine(DestroySceneObject());
  } else {
    FollowPlayer();
  }
}

void InteratableCharacter::FollowPlayer() {
  PlayerController* player = PlayerController::Instance.Get();
  if (!player) return;
  if (SceneObject* effect = _effect.Get()) effect->SetActive(false);
  // The cast drops the fraction: at 4.9 the player counts as 4 and a level 5 partner refuses,
  // while an equal level is accepted.
  int level = static_cast<int>(player->_playerLevel);
  float sign;
  if (_characterLevel > level) {
    Refuse(*player);
    sign = -1;
  } else {
    Accept(*player);
    sign = 1;
  }
  player->IncreasePlayerKillCount(sign, 0);
  player->ShowSoulGainText(sign);
}

void InteratableCharacter::Refuse(PlayerController& player) {
  _phase = Phase::Refusing;
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  // Held through the walk-up, the shove and the hit; ResetPlayerMovement gives it back.
  player.TakeControl(ControlHolder::Partner);
  if (SceneObject* model = PlayerModel(player))
    tweens.LocalRotate(model, kFacePartner, kTurn).SetEase(Ease::Linear);
  player.UpdateAnimation(AnimationState::Walk);
  if (SceneObject* holder = Holder()) {
    // Keeping the world placement leaves the partner where it stands, so the move to local zero is
    // a visible walk and not a jump.
    holder->SetParent(player.partnerPoint.Get(), true);
    tweens.LocalMove(holder, Vec3(0), kTurn).SetEase(Ease::Linear);
    Ref<InteratableCharacter> self(this);
    // The end of this turn is what starts Shove. The callback holds a Ref because the partner may
    // be gone by then.
    tweens.LookAt(holder, player.Object().Position(), kTurn)
        .SetEase(Ease::Linear)
        .OnComplete([self] {
          if (InteratableCharacter* partner = self.Get()) partner->Shove();
        });
  }
  UpdateAnimation(AnimationState::Walk);
  // Off the list, the partner no longer walks and stops with the player's presses.
  player.interatableCharacters.clear();
}

void InteratableCharacter::Shove() {
  PlayerController* player = PlayerController::Instance.Get();
  if (!player) return;
  GameSounds::Play(GetEngine(), GameSounds::kPartnerShove);
  // Waits 0.7 s, then goes 0.4 s out and 0.4 s back: 1.5 s, as long as the hit and turn of
  // ResetPlayerMovement, started in the same call.
  if (SceneObject* model = PlayerModel(*player))
    TweenEngine::Of(GetEngine())
        .LocalMoveX(model, -2, kShoveOut)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .SetDelay(kShoveDelay);
  player->UpdateAnimation(AnimationState::Idle);
  UpdateAnimation(AnimationState::Push);
  // Detached in place, so the partner stays on the road when the player moves on.
  if (SceneObject* holder = Holder()) holder->SetParent(nullptr, true);
  StartCoroutine(ResetPlayerMovement());
  player->ShowScreenShakeEffect();
}

Routine InteratableCharacter::ResetPlayerMovement() {
  co_await WaitForSeconds{kHitDelay};
  Ref<PlayerController> player = PlayerController::Instance;
  if (player) player->UpdateAnimation(AnimationState::Hit);
  co_await WaitForSeconds{kHitHold};
  // Fetched again because the player may have changed or gone during the wait.
  player = PlayerController::Instance;
  if (player) {
    // Bound to the player, not the partner: the partner may be gone before the turn ends, and
    // the player must get its movement back whatever happens to it.
    if (SceneObject* model = PlayerModel(*player))
      TweenEngine::Of(GetEngine())
          .LocalRotate(model, Vec3(0), kTurn)
          .SetEase(Ease::Linear)
          .OnComplete([player] {
            if (PlayerController* p = player.Get()) {
              p->UpdateAnimation(AnimationState::Idle);
              p->GiveBackControl(ControlHolder::Partner);
            }
          });
    else
      player->GiveBackControl(ControlHolder::Partner);
    // Played during the turn back; the tween's completion then switches to idle.
    player->UpdateAnimation(AnimationState::Walk);
  }
  // Started with or without a player, so the partner still gets removed.
  StartCoroutine(DestroySceneObject());
}

void InteratableCharacter::Accept(PlayerController& player) {
  _phase = Phase::Kissing;
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  if (SceneObject* holder = Holder()) {
    holder->SetParent(player.partnerPoint.Get(), true);
    // Takes 1 s against 0.5 s for the turn, so the partner is still closing in during the first
    // half second of the kiss.
    tweens.LocalMove(holder, Vec3(0), kAcceptWalk).SetEase(Ease::Linear);
    Ref<InteratableCharacter> self(this);
    tweens.LocalRotate(holder, kFacePlayer, kTurn).SetEase(Ease::Linear).OnComplete([self] {
      PlayerController* p = PlayerController::Instance.Get();
      InteratableCharacter* partner = self.Get();
      if (partner && !partner->_kissStarted && p && !p->isScreenHeld)
        partner->UpdateAnimation(AnimationState::Idle);
    });
  }
  if (SceneObject* model = PlayerModel(player))
    tweens.LocalRotate(model, kFacePartner, kTurn).SetEase(Ease::Linear);
  UpdateAnimation(AnimationState::Walk);
  StartCoroutine(StartTimer());
}

// Timeline from acceptance: 0.5 s of turning, a 1 s kiss and 0.5 s turning back, so following
// begins after 2 s and lasts `_time` more. With `_time` at 10, the partner turns to leave at about
// 12 s.
Routine InteratableCharacter::StartTimer() {
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  Ref<InteratableCharacter> self(this);
  if (TextLabel* label = _characterLevel_Text.Get()) label->Object().SetActive(false);
  _timerIsRunning = true;
  co_await WaitForSeconds{kTurn};

  // The kiss: the player stands still for it.
  Ref<PlayerController> player = PlayerController::Instance;
  if (player) {
    player->UpdateAnimation(AnimationState::Idle);
    player->TakeControl(ControlHolder::Partner);
  }
  // Set before the animation changes, so that Accept's turn callback, due about now, leaves the
  // kiss alone.
  _kissStarted = true;
  UpdateAnimation(AnimationState::Kiss);
  GameSounds::Play(GetEngine(), GameSounds::kPartnerKiss);
  if (SceneObject* hearts = _heartEffect.Get()) {
    hearts->SetActive(true);
    // Left in place on the road; OnDestroy finds them by their missing parent.
    hearts->SetParent(nullptr, true);
  }
  co_await WaitForSeconds{kKiss};

  player = PlayerController::Instance;
  if (player) {
    // The player walks on or stands (which stands its partners too); the partner then walks
    // its turn back to face the road.
    player->GiveBackControl(ControlHolder::Partner);
    if (SceneObject* model = PlayerModel(*player))
      tweens.LocalRotate(model, Vec3(0), kTurn).SetEase(Ease::Linear);
  }
  UpdateAnimation(AnimationState::Walk);
  if (SceneObject* holder = Holder())
    tweens.LocalRotate(holder, Vec3(0), kTurn).SetEase(Ease::Linear).OnComplete([self] {
      // A player already running again needs a walking partner, so idle is set only while the
      // screen is not held.
      PlayerController* p = PlayerController::Instance.Get();
      if (InteratableCharacter* partner = self.Get(); partner && p && !p->isScreenHeld)
        partner->UpdateAnimation(AnimationState::Idle);
    });
  co_await WaitForSeconds{kTurn};

  _phase = Phase::Following;
  if (SceneObject* timer = _timerObj.Get()) timer->SetActive(true);
  // Empties over the same `_time` as the wait below, so the dial reaches zero as the partner
  // leaves.
  if (Image* dial = _timerImg.Get()) DoFillAmount(*dial, 0, _time).SetEase(Ease::Linear);
  co_await WaitForSeconds{_time};

  _phase = Phase::Leaving;
  // Lost for this meeting; OnReuse restores it from `_builtTime`.
  _time = 0;
  _timerIsRunning = false;
  if (SceneObject* timer = _timerObj.Get()) timer->SetActive(false);
  SceneObject* holder = Holder();
  if (holder) holder->SetParent(nullptr, true);
  UpdateAnimation(AnimationState::Walk);
  if (holder) {
    Ref<SceneObject> walker(holder);
    // Read after detaching, when local angles are world angles: a yaw of 0 becomes -180, half a
    // turn about.
    float yaw = holder->LocalEulerAngles().y;
    tweens.LocalRotate(holder, Vec3(0, yaw - 180, 0), kTurnAbout)
        .SetEase(Ease::Linear)
        .OnComplete([self, walker] {
          InteratableCharacter* partner = self.Get();
          SceneObject* h = walker.Get();
          if (!partner || !h) return;
          Engine& engine = partner->GetEngine();
          // The last argument is a speed here, not a duration: 12 units take 3 s.
          TweenEngine::Of(engine)
              .Move(h, partner->Object().Position(), kWalkBackSpeed)
              .SetSpeedBased()
              .OnComplete([self, walker] {
                if (InteratableCharacter* p = self.Get())
                  p->Leave();
                else if (SceneObject* w = walker.Get())
                  w->GetEngine().Destroy(w);
              });
        });
  }
  player = PlayerController::Instance;
  // Runs as the turn-about begins, not after the walk back, so presses stop steering a leaving
  // partner.
  if (player) player->interatableCharacters.clear();
}

void InteratableCharacter::OnDestroy() {
  // Detached at the kiss, the hearts are no longer under the partner's objects.
  if (SceneObject* hearts = _heartEffect.Get(); hearts && !hearts->Parent())
    GetEngine().Destroy(hearts);
}

Routine InteratableCharacter::DestroySceneObject() {
  _phase = Phase::AwaitingRemoval;
  for (;;) {
    // Tested before the first wait, so a partner already marked leaves at once; otherwise up to a
    // second after the mark.
    if (canDestroy) {
      Leave();
      co_return;
    }
    co_await WaitForSeconds{kRemovalPoll};
  }
}

}  // namespace Zundral
