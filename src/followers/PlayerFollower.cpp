/*
 * Pays a follower's income and keeps its visible models in step with the band. Start launches an
 * endless routine that waits, credits coins equal to the stage, and floats a fading text before
 * resetting it for the next round. UpdateAnimation works apart from that loop and shares only
 * followerStage with it.
 */
#include "followers/PlayerFollower.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/TextLabel.h"
#include "helpers/AnimatorExtensions.h"
#include "player/PlayerController.h"

using namespace platform;

namespace Zundral {

void PlayerFollower::Start() {
  pos = PanelHeightForStage();
  StartCoroutine(StartScoreGain());
}

float PlayerFollower::PanelHeightForStage() const {
  // A stage beyond the authored heights keeps the last one rather than reading past the table.
  if (_soulPanelPos.empty()) return 0;
  // The max keeps a stage of 0 or less from wrapping to a huge unsigned index. With three heights,
  // stage 1 reads entry 0, and stage 5 gives index 4, held to entry 2.
  size_t i = static_cast<size_t>(std::max(1, followerStage) - 1);
  return _soulPanelPos[std::min(i, _soulPanelPos.size() - 1)];
}

void PlayerFollower::UpdateAnimation(AnimationState targetState) {
  for (auto& a : _animators)
    if (a && a->Object().ActiveSelf()) ResetOtherStateTriggers(*a, targetState);
  for (auto& a : _animators) {
    if (!a || !a->Object().ActiveSelf()) continue;
    a->SetFloat("WalkBlend", static_cast<float>(followerStage - 1));
    a->SetTrigger(AnimationStateName(targetState));
  }
}

void PlayerFollower::UpdateAnimationSpeed(float targetSpeed, float duration) {
  for (auto& a : _animators)
    if (a) AnimatorExtensions::ChangeSpeed(*a, targetSpeed, duration);
}

Routine PlayerFollower::StartScoreGain() {
  pos = PanelHeightForStage();
  co_await WaitForSeconds(soulGainTime);
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  while (true) {
    _soulGainText->SetText("+" + std::to_string(followerStage) + " <sprite=0>");
    PlayerController::Instance->IncreasePlayerKillCount(1, static_cast<float>(followerStage));
    SceneObject* panel = &_textPanel->Object();
    Vec3 p = panel->LocalPosition();
    panel->SetLocalPosition(Vec3(p.x, pos, p.z));
    // Rise and fade take 2 s, so soulGainTime has to stay above that: with a shorter wait these
    // tweens would still be writing height and alpha after the reset below.
    tweens.LocalMoveY(panel, pos + 1, 2).SetEase(Ease::Linear);
    DoFade(*_textPanel, 0, 2).SetEase(Ease::Linear);
    co_await WaitForSeconds(soulGainTime);
    _soulGainText->SetText("");
    p = panel->LocalPosition();
    panel->SetLocalPosition(Vec3(p.x, pos, p.z));
    _textPanel->alpha = 1;
  }
}

}  // namespace Zundral
