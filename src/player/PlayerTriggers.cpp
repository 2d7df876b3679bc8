/*
 * Turns the player's contact with tagged road volumes into rewards, losses and their effects.
 * OnTriggerEnter picks the case by tag: an ordinary gate runs GateCollision while the player keeps
 * moving, and a simulation gate takes control, plays the soul scene through InSimulationGate and
 * ShowSoulsCollection, and gives control back at its end. Throughout, a sign of 1 means a gain and
 * -1 a loss. Amounts are paid through IncreasePlayerKillCount, while ShowSoulGainText and
 * GateFeedback only display the result.
 */
#include <string>

#include "economy/CurrencyFormat.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/motion/PathFollower.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/TextLabel.h"
#include "flow/GameManager.h"
#include "followers/PlayerFollower.h"
#include "helpers/CameraExtensions.h"
#include "player/PlayerController.h"
#include "presentation/CameraFollow.h"
#include "presentation/CoinBurst.h"
#include "presentation/GameSounds.h"
#include "presentation/SignColors.h"
#include "presentation/SoulQuestion.h"
#include "road/Enemy.h"
#include "road/Gate_Set.h"
#include "road/Gates.h"
#include "road/InteratableCharacter.h"

using namespace platform;

namespace Zundral {
namespace {

void SetEmission(const std::vector<Ref<ParticleEffect>>& effects, bool on) {
  for (auto& p : effects)
    if (p) p->SetEmission(on);
}

// A fresh copy of an effect object: its children and their particle effects, same look and
// place. (Effects are plain trees of emitters, so this is all a copy needs.)
SceneObject* CopyEffect(Engine& engine, SceneObject& source, Vec3 position, Quat rotation) {
  // The lambda borrows source by reference, so it must not be kept beyond this call.
  Template copy = [&source](Engine& e) {
    SceneObject* root = e.CreateObject(source.name + " (copy)");
    // Only direct children are walked, and only their local position and particle settings carried
    // over; an effect with nested, turned or scaled parts would need those copied here too.
    for (SceneObject* child : source.Children()) {
      SceneObject* part = e.CreateObject(child->name, root);
      part->SetLocalPosition(child->LocalPosition());
      if (auto* from = child->GetComponent<ParticleEffect>()) {
        auto* to = part->AddComponent<ParticleEffect>();
        to->CopySettingsFrom(*from);
        to->playOnAwake = true;  // a copy plays as soon as it is shown
      }
    }
    return root;
  };
  return engine.Instantiate(copy, position, rotation, source.Parent());
}

// Null when the object is missing, has no children, or its first child carries no particle effect,
// so callers test the result.
ParticleEffect* FirstChildEffect(SceneObject* obj) {
  if (!obj || obj->ChildCount() == 0) return nullptr;
  return obj->Child(0)->GetComponent<ParticleEffect>();
}

}  // namespace

void PlayerController::OnTriggerEnter(Collider& other) {
  if (!isAlive) return;
  SceneObject& volume = other.Object();
  const std::string& tag = volume.tag.Name();
  Services& services = Services::Of(GetEngine());
  if (tag == "Gate") {
    if (Gates* gate = volume.GetComponent<Gates>()) {
      if (gate->simulationGates) {
        // Control is held for the whole soul scene; ShowSoulsCollection gives it back with the
        // same holder.
        TakeControl(ControlHolder::SoulScene);
        if (gate->gateSet)
          if (Gate_Set* set = gate->gateSet->GetComponent<Gate_Set>()) set->StopGateAnimation();
        UpdateAnimation(AnimationState::Idle);
        SetFollowersAnimation(AnimationState::Idle);
        // Any tween still running on the book would compete with the opening motion that
        // ShowSoulsCollection starts on it.
        if (gate->book) TweenEngine::Of(GetEngine()).Kill(gate->book.Get());
        InSimulationGate(gate->gateValue, gate);
      } else {
        StartCoroutine(GateCollision(gate));
      }
    }
  }
  if (tag == "ObstaclePlayer") {
    // The text and the payment below both come before DegradePlayer, so the loss shown and the
    // loss charged are computed at the level the player had when hit.
    ShowSoulGainText(-1);
    _knockBackroutine = StartCoroutine(KnockBack());
    // A second argument of 0 makes the callee compute the amount from the level and book it as
    // road earnings.
    IncreasePlayerKillCount(-1, 0);
    if (Enemy* enemy = volume.GetComponentInParent<Enemy>())
      StartCoroutine(enemy->PushPlayerBack());
    services.GetHaptics().Play(HapticType::Failure);
    GameSounds::Play(GetEngine(), GameSounds::kEnemyHit);
    DegradePlayer();
    ShowScreenShakeEffect();
  }
  // Matches any tag containing ResetPoint: with Heaven in it the heaven side (0) is laid out
  // again, otherwise the hell side (1).
  if (tag.find("ResetPoint") != std::string::npos)
    SetLevel(tag.find("Heaven") != std::string::npos ? 0 : 1);
  if (tag == "Interactable") {
    if (InteratableCharacter* partner = volume.GetComponent<InteratableCharacter>()) {
      interatableCharacters.emplace_back(partner);
      StartCoroutine(partner->CheckIfPlayerCanFollow());
      StartCoroutine(DegradeLater(2.3f));
    }
  }
  if (tag == "InteractableDestroy")
    if (InteratableCharacter* partner = volume.GetComponentInParent<InteratableCharacter>())
      partner->canDestroy = true;
  // The active check keeps the sound to one play per rock; SetLevel shows the rock again with the
  // next lay-out.
  if (tag == "Rock" && _rock && _rock->ActiveSelf()) {
    _rock->SetActive(false);
    GameSounds::Play(GetEngine(), GameSounds::kRockCleared);
  }
}

Routine PlayerController::DegradeLater(float seconds) {
  co_await WaitForSeconds{seconds};
  DegradePlayer();
}

Routine PlayerController::GateCollision(Ref<Gates> gate) {
  if (!gate) co_return;
  float value = gate->gateValue;
  ShowSoulGainText(value);
  GateFeedback(value);
  // Hides the whole set, not just the half that was entered, so one passage cannot count both.
  if (gate->gateSet) gate->gateSet->SetActive(false);
  Services& services = Services::Of(GetEngine());
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  if (value == 1) {
    services.GetHaptics().Play(HapticType::Success);
    GameSounds::Play(GetEngine(), GameSounds::kGateGain);
    UpdateAnimation(AnimationState::SoulOut);
    // The SoulOut animation runs at double speed until the payment, where the speed goes back to
    // 1.
    UpdateAnimationSpeed(2, 0);
    SceneObject* gainObj =
        _gainEffect.empty() || !_gainEffect[0] ? nullptr : &_gainEffect[0]->Object();
    if (gainObj) gainObj->SetActive(true);
    SetEmission(_gainEffect, true);
    Ref<SceneObject> effect;
    if (gainObj && _gateCollsitionGainEffect) {
      SceneObject* copy = CopyEffect(GetEngine(), *_gateCollsitionGainEffect, gainObj->Position(),
                                     Object().LocalRotation());
      // Detached with its world placement kept, so the burst stays on the road while the player
      // moves on.
      copy->SetParent(nullptr, true);
      tweens.Rotate(copy, Object().LocalEulerAngles(), 0);
      copy->SetActive(true);
      effect = copy;
    }
    co_await WaitForSeconds{0.1f};
    // Emission lasts 0.1 seconds, but the object stays active for another second so particles
    // already in the air can finish.
    SetEmission(_gainEffect, false);
    co_await WaitForSeconds{1};
    if (!_gainEffect.empty() && _gainEffect[0]) _gainEffect[0]->Object().SetActive(false);
    IncreasePlayerKillCount(value, 0);
    if (_coinBurst) _coinBurst->FromWorld(Object().Position() + Vec3(0, 1.5f, 0));
    UpdateAnimationSpeed(1, 0);
    UpdateAnimation(isScreenHeld ? AnimationState::Walk : AnimationState::Idle);
    // The detached copy lives 0.1 + 1 + 2 = 3.1 seconds in all, and is destroyed here because
    // nothing else holds it.
    co_await WaitForSeconds{2};
    if (effect) GetEngine().Destroy(effect.Get());
    co_return;
  }
  // Every value other than 1 ends up here and is treated as a loss.
  services.GetHaptics().Play(HapticType::Failure);
  GameSounds::Play(GetEngine(), GameSounds::kGateLoss);
  ShowScreenShakeEffect();
  SceneObject* lose = _gateCollsitionLoseEffect.Get();
  if (lose) lose->SetActive(true);
  if (ParticleEffect* p = FirstChildEffect(lose)) p->SetEmission(true);
  DegradePlayer();
  co_await WaitForSeconds{1};
  IncreasePlayerKillCount(value, 0);
  if (SceneObject* shake = _screenShakeEffect.Get()) {
    shake->SetActive(false);
    tweens.Scale(shake, Vec3(1.2f), 0.1f);
  }
  // Emission stops a second before the object is hidden, which lets the last particles fade out.
  if (ParticleEffect* p = FirstChildEffect(_gateCollsitionLoseEffect.Get())) p->SetEmission(false);
  co_await WaitForSeconds{1};
  if (_gateCollsitionLoseEffect) _gateCollsitionLoseEffect->SetActive(false);
}

// Fades the back light down to 0.1 and up again, each way lasting the given seconds, while the
// main light is limited to effectMask. With 2.5 the full fade takes 5 seconds. Does nothing if
// either light is missing.
void PlayerController::DimForSoulScene(float seconds) {
  Light* back = backGroundLight.Get();
  if (!back || !mainLight) return;
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  // A dim cut short would leave the next one starting (and ending) at a dimmed intensity.
  if (_backLightRest < 0) _backLightRest = back->intensity;
  tweens.Kill(back);
  back->intensity = _backLightRest;
  mainLight->cullingMask = effectMask;
  back->SetEnabled(true);
  // The tween can outlast the lights, so its callbacks hold references and test them before use.
  Ref<Light> mainRef(mainLight), backRef(back);
  int restoreMask = lightMask;
  tweens
      .Value(back, _backLightRest, 0.1f, seconds,
             [backRef](float v) {
               if (backRef) backRef->intensity = v;
             })
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([mainRef, backRef, restoreMask] {
        if (mainRef) mainRef->cullingMask = restoreMask;
        if (backRef) backRef->SetEnabled(false);
      });
}

// Sets the stage for the soul scene: lights dimmed, player canvas hidden, question shown, camera
// swung to the front and the figure turned. ShowSoulsCollection undoes each of these, so anything
// added here needs its counterpart there.
void PlayerController::InSimulationGate(float sign, Gates* gate) {
  DimForSoulScene(2.5f);
  StartCoroutine(ShowSoulsCollection(sign, gate));
  _playerCanvas->SetActive(false);
  if (SoulQuestion* q = _soulQuestion.Get(); q && gate && gate->gateSet)
    q->Show(gate->gateSet->GetComponent<Gate_Set>());
  GameManager& gm = *GameManager::Instance;
  CameraExtensions::SwingCameraLocal(*gm.mainCam, *cameraFollow->frontCameraView, 0.5f, 0);
  TweenEngine::Of(GetEngine()).LocalRotate(_rotateObject.Get(), Vec3(0, _soulSceneTurn, 0), 0.5f);
}

// The timeline of the soul scene: the book opens at once, the gate's effect starts at 1 second,
// the figure rises at 1.5, payment and return of control come at 4, the gain text at 4.5, and the
// rays go out at 5. The gate is tested again after each wait because it may be gone by then.
Routine PlayerController::ShowSoulsCollection(float sign, Ref<Gates> gate) {
  Services& services = Services::Of(GetEngine());
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  services.GetHaptics().Play(sign == 1 ? HapticType::Success : HapticType::Failure);
  GameSounds::Play(GetEngine(), sign == 1 ? GameSounds::kSoulsIn : GameSounds::kSoulsOut);
  if (gate && gate->otherBook) gate->otherBook->SetActive(false);
  if (gate && gate->book) {
    SceneObject* book = gate->book.Get();
    tweens.Scale(book, Vec3(0.45f), 0.5f);
    tweens.LocalRotate(book, Vec3(0, -14, 105), 0.5f);
    tweens.LocalMoveZ(book, 0.012f, 0.5f);
    if (Animator* a = book->GetComponentInChildren<Animator>(true)) a->SetTrigger("Open");
  }
  co_await WaitForSeconds{1};
  if (sign == -1) ShowScreenShakeEffect();
  if (gate && gate->effect) gate->effect->SetActive(true);
  co_await WaitForSeconds{0.5f};
  // The current stage model rises to height 1 and comes back down, half a second each way.
  tweens.MoveY(&_animator->Object(), 1, 0.5f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
  if (sign != 1) {
    UpdateAnimation(AnimationState::SoulOut);
    for (auto& effect : _soulLoseEffect)
      for (auto& ray : effect.rays)
        if (ray) {
          ray->Object().SetActive(true);
          ray->SetEmission(true);
        }
  } else {
    UpdateAnimation(AnimationState::SoulIn);
  }
  co_await WaitForSeconds{2.5f};
  // Here the level drops before the payment, so both the amount charged and the text shown later
  // use the lower level.
  if (sign == -1) DegradePlayer();
  // Ends the dimming at 4 seconds, ahead of the 5 seconds the light's own fade takes; its
  // completion later sets the same mask and disabled state again.
  mainLight->cullingMask = lightMask;
  backGroundLight->SetEnabled(false);
  if (gate && gate->otherBook) gate->otherBook->SetActive(true);
  IncreasePlayerKillCount(sign, 0);
  if (sign == 1 && _coinBurst) _coinBurst->FromWorld(Object().Position() + Vec3(0, 1.5f, 0));
  GateFeedback(sign);
  GameManager& gm = *GameManager::Instance;
  CameraExtensions::SwingCameraLocal(*gm.mainCam, *cameraFollow->closeCameraView, 0.5f, 0);
  TweenEngine::Of(GetEngine()).LocalRotate(_rotateObject.Get(), Vec3(0), 0.5f);
  _playerCanvas->SetActive(true);
  if (SoulQuestion* q = _soulQuestion.Get()) q->Hide();
  if (gate && gate->book) {
    SceneObject* book = gate->book.Get();
    tweens.LocalMoveZ(book, book->LocalPosition().y + 0.1f, 2);
  }
  // Given back only after the camera, the canvas and the figure's turn have been sent back to
  // their road state.
  GiveBackControl(ControlHolder::SoulScene);
  co_await WaitForSeconds{0.5f};
  ShowSoulGainText(sign);
  co_await WaitForSeconds{0.5f};
  for (auto& effect : _soulLoseEffect)
    for (auto& ray : effect.rays)
      if (ray) {
        ray->Object().SetActive(false);
        ray->SetEmission(false);
      }
}

// Shows what a gain or loss is worth at the current level without paying it, so callers place it
// before or after a level change depending on which amount should appear.
void PlayerController::ShowSoulGainText(float sign) {
  float gain = CalculatePlayerGain(sign);
  SceneObject* textObj = &_playerSoulGainText->Object();
  InterfaceGroup* group = textObj->GetComponent<InterfaceGroup>();
  if (!group) return;
  SceneObject* g = &group->Object();
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  DoFade(*group, 1, 0.4f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
  Vec3 p = g->LocalPosition();
  // Starts from the base height yPos, so a text still displaced by an earlier call does not drift
  // further.
  g->SetLocalPosition(Vec3(p.x, yPos, p.z));
  float offset;
  if (sign == 1) {
    _playerSoulGainText->SetText("+" + NumberText(gain) + " <sprite=0>");
    offset = 5;
  } else {
    // The gain already carries the negative sign, for example 12 at sign -1 gives -12, so only the
    // gain branch adds a sign.
    _playerSoulGainText->SetText(NumberText(gain) + " <sprite=0>");
    offset = -5;
  }
  // A gain and a loss differ in colour as well as in sign.
  _playerSoulGainText->color = sign == 1 ? kGainColor : kLossColor;
  tweens.LocalMoveY(g, yPos + offset, 1).SetEase(Ease::Linear);
  // Two seconds later the text jumps back to its base height, long after the fade of 2 x 0.4 = 0.8
  // seconds has hidden it.
  tweens.LocalMoveY(g, yPos, 0).SetEase(Ease::Linear).SetDelay(2);
  // The number pops: it springs up past its size and settles.
  g->SetLocalScale(Vec3(0.35f));
  tweens.Scale(g, 1.0f, 0.35f).SetEase(Ease::OutBack);
}

void PlayerController::GateFeedback(float sign) {
  const bool gain = sign == 1;
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  if (Image* flash = _gateFlash.Get()) {
    flash->color = gain ? kGainColor : kLossColor;
    SceneObject* o = &flash->Object();
    if (auto* group = o->GetComponent<InterfaceGroup>()) {
      // A fade left from the previous gate would go on lowering the alpha set below and could hide
      // the new flash early.
      tweens.Kill(group);
      o->SetActive(true);
      group->alpha = 0.8f;
      Ref<SceneObject> shown(o);
      DoFade(*group, 0, 0.5f).SetEase(Ease::OutQuad).OnComplete([shown] {
        if (shown) shown->SetActive(false);
      });
    }
  }
  // The figure squashes as it takes the gate in, stretches and settles: the visual root only,
  // so the collider and the path see nothing of it.
  SceneObject* figure = _playerStageParent.Get();
  if (!figure) return;
  // Stopped through its own handle rather than by target, because the transformation moves and
  // turns this same object and those tweens must go on. The scale then returns to 1, so repeated
  // gates do not build on a half-finished squash.
  _squash.Kill();
  figure->SetLocalScale(Vec3(1));
  // A gain first flattens and widens the figure, a loss first narrows and lengthens it; the second
  // step swings the other way. All three steps take 0.08 + 0.12 + 0.28 = 0.48 seconds.
  const Vec3 squash = gain ? Vec3(1.25f, 0.78f, 1.25f) : Vec3(0.84f, 1.16f, 0.84f);
  const Vec3 stretch = gain ? Vec3(0.88f, 1.16f, 0.88f) : Vec3(1.12f, 0.9f, 1.12f);
  _squash = tweens.NewSequence(this);
  _squash.Append(tweens.Scale(figure, squash, 0.08f).SetEase(Ease::OutQuad))
      .Append(tweens.Scale(figure, stretch, 0.12f).SetEase(Ease::InOutQuad))
      .Append(tweens.Scale(figure, Vec3(1), 0.28f).SetEase(Ease::OutBack));
}

// The power multiplies only the player's own gain, not the followers'. With 10 of their own and 6
// from followers, a sign of 1 gives 2 x 10 + 6 = 26 instead of 16. It counts at once, while the
// image takes half a second to fill.
void PlayerController::SetSoulCollectionPower(float sign) {
  DoFillAmount(*_soulMultiplier_Img, sign == 1 ? 1.0f : 0.0f, 0.5f);
  soulCollectionPower = sign == 1 ? 2.0f : 1.0f;
}

}  // namespace Zundral
