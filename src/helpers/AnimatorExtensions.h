#pragma once
// Playback helpers for animation controllers.
#include <string>

namespace platform {
class Animator;
}

namespace Zundral {

class AnimatorExtensions {
 public:
  /// Ramps the playback speed from its current value to targetSpeed over duration seconds with
  /// the default ease. A running ramp is not stopped: overlapping ramps both write.
  static void ChangeSpeed(platform::Animator& animator, float targetSpeed, float duration);
  /// Plays clipName on layerIndex from a random normalised time.
  static void StartAnimationFromRandomFrame(platform::Animator& animator,
                                            const std::string& clipName, int layerIndex);
};

}  // namespace Zundral
