#pragma once
// Base of the win and lose screens: the game manager shows one at the end of a level with the
// level number and the coins earned.
#include <vector>

#include <string>

#include "economy/CurrencyManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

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
  /// Under the coins line: where the level's coins came from (may be empty).
  platform::Ref<platform::TextLabel> earningsText;
  /// What the level's road, band and bonus paid and its upgrades cost, given by the game
  /// manager before the screen shows.
  CurrencyManager::LevelEarnings earnings;
  /// Objects switched off while the screen shows (labels over the scene that would otherwise
  /// stand out over its dimmed backdrop); empty references are skipped.
  std::vector<platform::Ref<platform::SceneObject>> hiddenWhileShown;

  /// Makes the screen visible and hides `hiddenWhileShown`; subclasses animate it in.
  virtual void ShowEndScreen(int levelNumber, double coinsEarned);
  /// Presses the screen's button as a tap on it would, if a tap would reach it now (the screen
  /// shows and the button has popped in); true if it was pressed.
  bool PressInteractionButton();
  /// The line under the coins: what the road earned and the bonus added, then what the band
  /// earned and upgrades cost where there was any, such as "Road +84  Bonus +100  Spent -200".
  static std::string EarningsLine(const CurrencyManager::LevelEarnings& earnings);

 protected:
  void ShowConfetti();
  void PlayHaptics(bool isSuccess);
};

}  // namespace Zundral
