#pragma once
// Keeps the game smooth on weak and strong phones: at start it fixes the frame-rate target from
// the display's refresh rate and turns v-sync off, then samples the frame rate on unscaled time
// and at a longer interval steps the quality level up or down by one within a range. The
// camera depth helper runs only at the higher levels. Destroying it restores the level it found.
#include "engine/core/BoundEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"

namespace platform {
class CameraDepthHelper;
}

namespace Zundral {

class DynamicGraphicsQuality : public platform::Component {
 public:
  /// Start adapting by itself three frames after start-up.
  bool _initImmediately = true;
  /// Length of one frame-rate sample, unscaled seconds.
  float _frameRateCountDuration = 2;
  /// Time between quality decisions, unscaled seconds.
  float _updateQualityInterval = 20;
  /// Wanted frame rate, frames per second.
  int _targetFrameRate = 60;
  /// Tolerance below the actual target, frames per second.
  int _frameRateThreshold = 10;
  /// Lowest quality level it steps down to.
  int _minimumQuality = 1;
  /// Highest quality level it steps up to.
  int _maximumQuality = 3;
  /// Optional; renders depth only from _cameraDepthMinQuality up.
  platform::Ref<platform::CameraDepthHelper> _cameraDepth;
  /// Lowest quality level at which the camera renders depth.
  int _cameraDepthMinQuality = 2;
  /// Invoked after every quality decision, changed or not.
  platform::BoundEvent _qualityChangeCallback;

  /// True while adapting.
  bool IsRunning() const { return _isRunning; }
  /// Resets every counter and timer and starts adapting.
  void StartAdaptive();
  /// Stops adapting; the counters stay until the next StartAdaptive.
  void PauseAdaptive();

  /// Steps the level one up or down within the range, then AfterQualityLevelChanged.
  void UpdateQualityLevel(bool increase);
  /// Applies the level to the depth helper and tells the listeners.
  void AfterQualityLevelChanged();
  /// The frame-rate target the display can hold: the wanted rate or a whole divisor of the
  /// refresh rate near it.
  void CalculateActualFrameRateTargets(int& actualTarget) const;
  /// The target set at start-up, frames per second.
  int ActualTargetFrameRate() const { return _actualTargetFrameRate; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  platform::Routine StartUp();

  float _lastUpdateQualityTime = 0;
  int _frames = 0;
  int _frameRateTotal = 0;
  int _frameRateCounts = 0;
  float _currentTime = 0;
  int _defaultQuality = 0;
  int _actualTargetFrameRate = 0;
  bool _isRunning = false;
  bool _hasDefaultQuality = false;  // start-up ran, so there is a level to restore
};

}  // namespace Zundral
