#pragma once
// The frame clock. Scaled values follow the time scale; unscaled ones follow the wall clock
// of the front end (or the simulator's fixed frame time).

namespace platform {

struct Time {
  /// Scaled seconds of this frame (clamped by maximumDeltaTime before scaling).
  float deltaTime = 0;
  /// Seconds of this frame as measured, ignoring the time scale.
  float unscaledDeltaTime = 0;
  /// Factor from unscaled to scaled time; 0 freezes the game clock.
  float timeScale = 1;
  /// Scaled seconds of one physics step.
  float fixedDeltaTime = 0.02f;
  /// Longest frame the game clock accepts, so that a stall does not teleport anything.
  float maximumDeltaTime = 1.0f / 3.0f;
  /// Scaled seconds since the engine started.
  double time = 0;
  /// Unscaled seconds since the engine started.
  double unscaledTime = 0;
  /// Scaled seconds since the current scene was loaded.
  double timeSinceLevelLoad = 0;
  /// Index of the frame being run (1 in the first Step).
  long frameCount = 0;
  /// True while FixedUpdate and physics run; deltaTime then reads the fixed step.
  bool inFixedStep = false;
  /// Scaled time not yet consumed by fixed steps.
  double fixedAccumulator = 0;
};

}  // namespace platform
