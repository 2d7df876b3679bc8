#pragma once
// One follower of the player's band: a stage that picks its model and its income, an animation
// that walks and stops with the player, and an income of its stage in coins every 2.5 s.
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"
#include "player/AnimationStates.h"
#include "player/PlayerUpgrades.h"

namespace platform {
class Animator;
class InterfaceGroup;
class TextLabel;
}  // namespace platform

namespace Zundral {

class PlayerFollower : public platform::Component {
 public:
  bool _mainPlayer = false;  // not used
  int followerStage = 1;
  platform::Ref<platform::Animator> _animator;  // not used
  std::vector<platform::Ref<platform::Animator>> _animators;
  std::shared_ptr<PlayerUpgrades> followerUpgrades;
  platform::Ref<platform::TextLabel> _soulGainText;
  platform::Ref<platform::InterfaceGroup> _textPanel;
  /// Seconds between two incomes.
  float soulGainTime = 2.5f;
  /// Resting local height of the income text.
  float pos = 0;
  /// Resting text heights by stage (index stage - 1).
  std::vector<float> _soulPanelPos;

  void Start() override;
  /// Switches every active stage model's controller to a state; "WalkBlend" gets stage - 1.
  void UpdateAnimation(AnimationState targetState);

 private:
  void UpdateAnimationSpeed(float targetSpeed, float duration);
  float PanelHeightForStage() const;
  platform::Routine StartScoreGain();
};

}  // namespace Zundral
