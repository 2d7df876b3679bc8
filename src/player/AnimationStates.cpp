/*
 * Registers the shared animation states on an animator and clears their triggers.
 */
#include "player/AnimationStates.h"

#include "engine/anim/Animator.h"

namespace Zundral {

void ResetOtherStateTriggers(platform::Animator& animator, AnimationState target) {
  // The index doubles as the enum value, so names and enumerators must share one order.
  for (size_t i = 0; i < kAnimationStateNames.size(); ++i)
    if (static_cast<AnimationState>(i) != target) animator.ResetTrigger(kAnimationStateNames[i]);
}

void AddAnimationStates(platform::Animator& animator) {
  for (const char* name : kAnimationStateNames) animator.AddState(name, 1.0f, true);
}

}  // namespace Zundral
