#include "quality/FPSCounter.h"

#include <cstdio>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/TextLabel.h"

using namespace platform;

namespace Zundral {

namespace {
// Above this 1 / frame time no longer fits an int.
constexpr float kMaxFps = 1e9f;
}  // namespace

void FPSCounter::Start() { _fpsLabel = Object().GetComponent<TextLabel>(); }

void FPSCounter::Update() {
  TextLabel* label = _fpsLabel.Get();
  if (!label) return;
  float dt = GetEngine().GetTime().unscaledDeltaTime;
  // A frame of no measured time has no rate: keep the last one shown.
  if (dt <= 0) return;
  float rate = 1.0f / dt;
  int fps = rate < kMaxFps ? static_cast<int>(rate) : static_cast<int>(kMaxFps);
  // Only a new number is written, so a steady rate costs no text work.
  if (fps == _shownFps) return;
  _shownFps = fps;
  char text[24];
  std::snprintf(text, sizeof text, "FPS: %d", fps);
  label->SetText(text);
}

}  // namespace Zundral
