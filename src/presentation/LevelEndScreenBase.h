#pragma once
// Base of the win and lose screens: the game manager shows one at the end of a level with the
// level number and the coins earned.
#include <vector>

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
  /// Objects switched off while the screen shows (labels over the scene that would otherwise
  /// stand out over its dimmed backdrop); empty references are skipped.
  std::vector<platform::Ref<platform::SceneObject>> hiddenWhileShown;

  /// Makes the screen visible and hides `hiddenWhileShown`; subclasses animate it in.
  virtual void ShowEndScreen(int levelNumber, double coinsEarned);
  /// Presses the screen's button as a tap on it would, if a tap would reach it now (the screen
  /// shows and the button has popped in); true if it was pressed.
  bool PressInteractionButton();

 protected:
  void ShowConfetti();
  void PlayHaptics(bool isSuccess);
};

}  // namespace Zundral
