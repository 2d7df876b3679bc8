/*
 * Ramps an animator's playback speed with a value tween, and hands random-frame starts straight on
 * to Utils.
 */
#include "helpers/AnimatorExtensions.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenEngine.h"
#include "helpers/Utils.h"

using namespace platform;

namespace Zundral {

void AnimatorExtensions::ChangeSpeed(Animator& animator, float targetSpeed, float duration) {
  Animator* a = &animator;
  // The starting speed is read at this call, so a ramp begun during another takes off from the
  // speed reached so far.
  TweenEngine::Of(animator.GetEngine())
      .Value(a, animator.speed, targetSpeed, duration, [a](float v) { a->speed = v; });
}

void AnimatorExtensions::StartAnimationFromRandomFrame(Animator& animator,
                                                       const std::string& clipName,
                                                       int layerIndex) {
  Utils::StartAnimationFromRandomFrame(animator, clipName, layerIndex);
}

}  // namespace Zundral
