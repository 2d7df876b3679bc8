#include "road/InteratableCharacter.h"

#include "platform/Animator.h"
#include "platform/SceneObject.h"

using namespace platform;

namespace Zundral {

void InteratableCharacter::UpdateAnimation(AnimationState targetState) {
  Animator* a = _animator.Get();
  if (!a || !a->Object().ActiveInHierarchy()) return;
  ResetOtherStateTriggers(*a, targetState);
  a->SetTrigger(AnimationStateName(targetState));
}

}  // namespace Zundral
