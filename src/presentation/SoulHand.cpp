/*
 * Sends a soul to the interface on enabling and, through StartMovement, flies it to the player.
 * The flight is a coroutine that calls FlightStep once a frame while moveTowardsTarget holds.
 * Speed climbs from 10 towards 20 and shapes the path: the swing is widest at the start and closes
 * as speed rises. Near top speed the trail fades, and the end of that fade stops the loop.
 */
#include "presentation/SoulHand.h"

#include <algorithm>
#include <cmath>

#include "economy/Move3DObjectToUI.h"
#include "engine/graphics/Trail.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"
#include "flow/GameManager.h"
#include "player/PlayerController.h"

using namespace platform;

namespace Zundral {

namespace {
constexpr float kTopSpeed = 20;
constexpr float kArrivalSpeed = 19.5f;
constexpr float kSwing = 6;
constexpr float kRise = 10;
constexpr float kFlightTrailWidth = 1.5f;
constexpr float kFadeSeconds = 0.3f;
}  // namespace

void SoulHand::OnEnable() {
  if (SceneObject* hand = _hand.Get(); hand && hand->ChildCount() > 0) {
    // The last two variants are kept for other uses; with fewer than three, the first shows.
    int index = Random::Range(0, hand->ChildCount() - 2);
    hand->Child(index)->SetActive(true);
  }

  GameManager* gm = GameManager::Instance.Get();
  SceneObject* soul = _soul.Get();
  if (!gm || !gm->soulCollectionPoint || !soul) return;
  if (auto* mover = soul->GetComponent<Move3DObjectToUI>())
    mover->SetTarget(gm->soulCollectionPoint->Position(), false, nullptr);
}

void SoulHand::OnDisable() {
  // A flight still in its loop sees this at its next check and ends.
  moveTowardsTarget = false;
  ResetMount();
  if (Trail* t = trail.Get()) t->Object().SetActive(false);
  moveForward = false;
}

void SoulHand::ResetMount() {
  Trail* t = trail.Get();
  if (!t) return;
  // Only the trail's parent is zeroed, relative to its own parent; the trail's own transform is
  // left alone.
  if (SceneObject* mount = t->Object().Parent()) {
    mount->SetLocalPosition(Vec3(0));
    mount->SetLocalEulerAngles(Vec3(0));
  }
}

Routine SoulHand::StartMovement() {
  speed = 10;
  PlayerController* player = PlayerController::Instance.Get();
  _target = player ? player->vfxPoint : Ref<SceneObject>();
  co_await WaitForSeconds{0.1f};

  moveTowardsTarget = true;
  ResetMount();
  if (Trail* t = trail.Get()) t->widthMultiplier = kFlightTrailWidth;

  // A target that goes away ends the flight where the soul is.
  while (moveTowardsTarget) {
    SceneObject* target = _target.Get();
    if (!target) break;
    // OnDisable switches the trail object off, so the flight has to switch it on again.
    if (Trail* t = trail.Get()) t->Object().SetActive(true);
    FlightStep(*target);
    co_await NextFrame{};
  }
}

void SoulHand::FlightStep(SceneObject& target) {
  SceneObject* soul = _soul.Get();
  if (!soul) return;
  float dt = GetEngine().GetTime().deltaTime;

  float rise = dt * static_cast<float>(Random::Range(2, 6));
  // Closes a random share of the gap to 20. With a frame of 0.02 s and a draw of 3 the share is
  // 0.06, taking speed from 10 to 10.6 and speedFactor to 0.94. The clamp keeps a long frame from
  // overshooting.
  speed += (kTopSpeed - speed) * std::clamp(rise, 0.0f, 1.0f);
  speedFactor = 1 - std::abs(speed - 10) / 10;

  Vec3 goal = target.Position();
  if (moveForward) {
    targetPos = goal + target.Forward();
  } else {
    // The side follows this hand, not the soul, so the soul keeps to its hand's side.
    float side = Object().Position().x - goal.x >= 0 ? 1.0f : -1.0f;
    // At speedFactor 0.94 the goal lies 5.64 to the side and 9.9 above the target; at speed 19.5
    // that has shrunk to 0.3 and 1.
    targetPos =
        Vec3(goal.x + speedFactor * kSwing * side, goal.y + speedFactor * kRise + 0.5f, goal.z + 1);
  }
  // The soul covers a share of the remaining distance each frame: 0.02 s with a draw of 25 halves
  // it.
  float pull = dt * static_cast<float>(Random::Range(20, 30));
  soul->SetPosition(glm::mix(soul->Position(), targetPos, std::clamp(pull, 0.0f, 1.0f)));

  // Arrival is judged by speed, not distance. The threshold sits below 20 because speed only
  // creeps towards it, and moveForward keeps the fade from starting again each frame.
  if (speed > kArrivalSpeed && !moveForward) {
    moveForward = true;
    trailWidth = trail ? trail->widthMultiplier : 0;
    Ref<SoulHand> self(this);
    TweenEngine::Of(GetEngine())
        .Value(this, trailWidth, 0, kFadeSeconds,
               [self](float width) {
                 SoulHand* me = self.Get();
                 if (!me) return;
                 me->trailWidth = width;
                 if (Trail* t = me->trail.Get()) t->widthMultiplier = width;
               })
        .SetEase(Ease::Linear)
        .OnComplete([self] {
          SoulHand* me = self.Get();
          if (!me) return;
          // Until this runs the loop keeps going, so the soul follows the target's front during
          // the 0.3 s fade.
          me->moveTowardsTarget = false;
          me->ResetMount();
        });
  }
}

}  // namespace Zundral
