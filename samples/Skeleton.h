#pragma once
// The skeleton every sample shares: an engine, a host object to hang components on, and a loop
// that runs frames at a fixed rate and reports the clock. Each sample only writes its scene.
#include <cstdio>
#include <functional>

#include "engine/scene/Engine.h"

namespace sample {

struct Sample {
  platform::Engine engine;
  platform::SceneObject* host = engine.CreateObject("Host");

  /// Runs `seconds` of frames at `fps`, calling `eachFrame` after every frame.
  void Run(float seconds, float fps = 30, const std::function<void()>& eachFrame = {}) {
    int frames = static_cast<int>(seconds * fps + 0.5f);
    for (int i = 0; i < frames; ++i) {
      engine.Step(1.0f / fps);
      if (eachFrame) eachFrame();
    }
  }
  double Now() const { return engine.GetTime().time; }
};

}  // namespace sample
