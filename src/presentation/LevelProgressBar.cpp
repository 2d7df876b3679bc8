/*
 * Drives the level slider and its two number labels. InitProgressBar resets what is shown, but
 * updates are dropped until SetProgressBarValues gives a range.
 */
#include "presentation/LevelProgressBar.h"

#include "engine/tween/Tween.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

using namespace platform;

namespace Zundral {

void LevelProgressBar::InitProgressBar(int levelNumber) {
  _progressSlider->SetValue(0);
  _currentLevelNumber->SetText(_levelNumberPrefix + std::to_string(levelNumber));
  if (TextLabel* next = _nextLevelNumber.Get())
    next->SetText(_levelNumberPrefix + std::to_string(levelNumber + 1));
}

void LevelProgressBar::SetProgressBarValues(float minValue, float maxValue) {
  _progressSlider->SetRange(minValue, maxValue);
  _canUpdateProgressBar = true;
}

void LevelProgressBar::UpdateProgressBar(float value) {
  if (!_canUpdateProgressBar) return;
  Slider& slider = *_progressSlider;
  // -1 is a signal, not a progress value: the bar still tweens to its maximum, but later calls are
  // ignored until SetProgressBarValues runs again.
  if (value == -1) {
    _canUpdateProgressBar = false;
    value = slider.maxValue;
  }
  DoValue(slider, value, 0.1f).SetEase(Ease::Linear);
}

}  // namespace Zundral
