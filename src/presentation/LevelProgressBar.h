#pragma once
// The level progress slider of the heads-up display, with the current and the next level
// number.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class Slider;
class TextLabel;
}  // namespace platform

namespace Zundral {

class LevelProgressBar : public platform::Component {
 public:
  platform::Ref<platform::Slider> _progressSlider;
  platform::Ref<platform::TextLabel> _currentLevelNumber;
  /// Optional.
  platform::Ref<platform::TextLabel> _nextLevelNumber;
  /// Put before both numbers.
  std::string _levelNumberPrefix;

  /// Empties the slider and shows levelNumber and the one after it.
  void InitProgressBar(int levelNumber);
  /// Sets the slider's range and allows updates.
  void SetProgressBarValues(float minValue, float maxValue);
  /// Tweens the slider to value over 0.1 s; -1 fills it to its maximum and ends the updates.
  void UpdateProgressBar(float value);

  bool CanUpdateProgressBar() const { return _canUpdateProgressBar; }

 private:
  bool _canUpdateProgressBar = false;
};

}  // namespace Zundral
