#include "quality/DynamicGraphicsQuality.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/graphics/CameraDepthHelper.h"
#include "engine/graphics/Display.h"
#include "engine/scene/Engine.h"

using namespace platform;

namespace Zundral {

void DynamicGraphicsQuality::Start() { StartCoroutine(StartUp()); }

Routine DynamicGraphicsQuality::StartUp() {
  Display& display = Display::Of(GetEngine());
  _defaultQuality = display.QualityLevel();
  _hasDefaultQuality = true;
  CalculateActualFrameRateTargets(_actualTargetFrameRate);
  display.targetFrameRate = _actualTargetFrameRate;
  display.vSyncCount = 0;
  AfterQualityLevelChanged();
  _isRunning = false;
  // Let the first heavy frames of the scene pass before measuring.
  co_await NextFrame{};
  co_await NextFrame{};
  co_await NextFrame{};
  if (_initImmediately) StartAdaptive();
}

void DynamicGraphicsQuality::CalculateActualFrameRateTargets(int& actualTarget) const {
  int refresh = Display::Of(GetEngine()).currentRefreshRate;
  int target = _targetFrameRate;
  if (refresh >= 1 && refresh < target)
    actualTarget = refresh;
  else if (target > 0 && refresh > target)
    // The refresh rate split into the whole number of frames the target fits into it.
    actualTarget = refresh / (refresh / target);
  else
    actualTarget = target;
}

void DynamicGraphicsQuality::StartAdaptive() {
  _lastUpdateQualityTime = 0;
  _frames = 0;
  _frameRateTotal = 0;
  _frameRateCounts = 0;
  _currentTime = 0;
  _isRunning = true;
}

void DynamicGraphicsQuality::PauseAdaptive() { _isRunning = false; }

void DynamicGraphicsQuality::Update() {
  if (!_isRunning) return;
  const Time& time = GetEngine().GetTime();
  _frames += 1;
  _currentTime += time.unscaledDeltaTime;
  // A sample length of 0 would be a sample every frame at an infinite rate.
  if (_frameRateCountDuration > 0 && _currentTime >= _frameRateCountDuration) {
    _currentTime = 0;
    // Halves go to the even neighbour (the default rounding mode).
    float rate = std::nearbyint(static_cast<float>(_frames) / _frameRateCountDuration);
    _frames = 0;
    _frameRateTotal += static_cast<int>(rate);
    _frameRateCounts += 1;
  }

  _lastUpdateQualityTime += time.unscaledDeltaTime;
  if (_lastUpdateQualityTime < _updateQualityInterval) return;

  if (_frameRateCounts > 0) {
    int average = _frameRateTotal / _frameRateCounts;
    int limit = _actualTargetFrameRate - _frameRateThreshold;
    if (average < limit)
      UpdateQualityLevel(false);
    else if (average > limit)
      UpdateQualityLevel(true);
  }
  // The sample under way carries over into the next window.
  _lastUpdateQualityTime = 0;
  _frameRateTotal = 0;
  _frameRateCounts = 0;
}

void DynamicGraphicsQuality::UpdateQualityLevel(bool increase) {
  Display& display = Display::Of(GetEngine());
  int level = display.QualityLevel();
  if (increase && level < _maximumQuality) {
    display.IncreaseLevel();
    Log::Write("Increase quality level");
  } else if (!increase && level > _minimumQuality) {
    display.DecreaseLevel();
    Log::Write("Decrease quality level");
  }
  AfterQualityLevelChanged();
}

void DynamicGraphicsQuality::AfterQualityLevelChanged() {
  if (CameraDepthHelper* depth = _cameraDepth.Get()) {
    depth->renderDepth = Display::Of(GetEngine()).QualityLevel() >= _cameraDepthMinQuality;
    // The helper applies its switch on enabling.
    depth->SetEnabled(false);
    depth->SetEnabled(true);
  }
  _qualityChangeCallback.Invoke();
}

void DynamicGraphicsQuality::OnDestroy() {
  // Before start-up nothing was changed and there is no level to go back to.
  if (_hasDefaultQuality) Display::Of(GetEngine()).SetQualityLevel(_defaultQuality, true);
}

}  // namespace Zundral
