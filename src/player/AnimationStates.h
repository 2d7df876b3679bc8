#pragma once
// The animation states shared by the player, followers, enemies and partners, and the one way
// of switching a controller to a state: reset every other state's trigger in declaration order,
// then set the target's.
#include <array>
#include <cstddef>

namespace platform {
class Animator;
}

namespace Zundral {

enum class AnimationState {
  Idle = 0,
  Walk = 1,
  Hang = 2,
  Attack = 3,
  Back = 4,
  Transform = 5,
  Push = 6,
  Hit = 7,
  SoulIn = 8,
  SoulOut = 9,
  Kiss = 10
};

inline constexpr std::array<const char*, 11> kAnimationStateNames = {
    "Idle", "Walk", "Hang",   "Attack",  "Back", "Transform",
    "Push", "Hit",  "SoulIn", "SoulOut", "Kiss"};

inline const char* AnimationStateName(AnimationState s) {
  return kAnimationStateNames[static_cast<size_t>(s)];
}

/// Resets the triggers of every state but `target`, in declaration order.
void ResetOtherStateTriggers(platform::Animator& animator, AnimationState target);
/// Adds one state per animation state name to a controller (scene building).
void AddAnimationStates(platform::Animator& animator);

}  // namespace Zundral
