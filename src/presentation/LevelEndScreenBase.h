#pragma once
// Base of the win and lose screens: the game manager shows one at the end of a level with the
// level number and the coins earned.
#include "platform/Component.h"
#include "platform/Lifetime.h"

namespace platform {
class RectTransform;
class SceneObject;
class TextLabel;
}  // namespace platform

namespace Zundral {

class LevelEndScreenBase : public platform::Component {
 public:
  /// Confetti effect, switched on by ShowConfetti.
  platform::Ref<platform::SceneObject> _confetti;
  bool isWinScreen = false;
  /// The two-line header.
  platform::Ref<platform::TextLabel> headerText;
  /// The screen's button; it pops in last.
  platform::Ref<platform::SceneObject> interactionButton;
  /// Layout container of the coins line.
  platform::Ref<platform::RectTransform> moneyEarnedTransform;
  platform::Ref<platform::TextLabel> moneyEarnedText;

  /// Makes the screen visible; subclasses animate it in.
  virtual void ShowEndScreen(int levelNumber, double coinsEarned);

 protected:
  void ShowConfetti();
  void PlayHaptics(bool isSuccess);
};

}  // namespace Zundral
