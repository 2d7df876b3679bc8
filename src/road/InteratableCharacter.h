#pragma once
// A partner character beside the road. It shows the level the player needs; the player's
// presses walk and stop it like a follower while it is with the player.
#include <vector>

#include "platform/Component.h"
#include "platform/Lifetime.h"
#include "player/AnimationStates.h"

namespace platform {
class Animator;
class Image;
class SceneObject;
class TextLabel;
}  // namespace platform

namespace Zundral {

class InteratableCharacter : public platform::Component {
 public:
  std::vector<platform::Ref<platform::SceneObject>> _characters;
  platform::Ref<platform::SceneObject> _effect;
  platform::Ref<platform::Animator> _animator;
  int _characterLevel = 4;
  platform::Ref<platform::TextLabel> _characterLevel_Text;
  platform::Ref<platform::SceneObject> _currentCharacter;
  /// Follow time in seconds.
  float _time = 0;
  platform::Ref<platform::Image> _timerImg;
  platform::Ref<platform::SceneObject> _timerObj;
  bool _timerIsRunning = true;
  platform::Ref<platform::SceneObject> _heartEffect;
  bool canDestroy = false;

  /// Switches the partner's controller to a state; an inactive model changes no trigger.
  void UpdateAnimation(AnimationState targetState);
};

}  // namespace Zundral
