#include "presentation/InfinityPattern.h"

#include <cmath>

#include "engine/graphics/Trail.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

using namespace platform;

namespace Zundral {

void InfinityPattern::Start() {
  _transform = &Object();
  _startPos = Object().LocalPosition();
}

void InfinityPattern::OnEnable() {
  Trail* trail = _trail.Get();
  if (!trail) return;
  // Re-enabled while still cleared: the trail's real time is the one already saved.
  if (!_trailCleared) _trailTime = trail->time;
  trail->time = -1;  // drops every point at once
  _trailCleared = true;
  StopCoroutine(_clearing);
  _clearing = StartCoroutine(ClearTrail());
}

void InfinityPattern::OnDisable() {
  // The clearing routine may never resume now; do not leave the trail switched off.
  StopCoroutine(_clearing);
  _clearing = {};
  RestoreTrailTime();
}

Routine InfinityPattern::ClearTrail() {
  co_await WaitForSecondsRealtime{0.1f};
  RestoreTrailTime();
}

void InfinityPattern::RestoreTrailTime() {
  if (!_trailCleared) return;
  _trailCleared = false;
  if (Trail* trail = _trail.Get()) trail->time = _trailTime;
}

void InfinityPattern::Update() {
  SceneObject* self = _transform.Get();
  if (!self) return;
  auto t = static_cast<float>(GetEngine().GetTime().timeSinceLevelLoad);
  // x at half the rate of y traces the figure-eight.
  Vec3 offset(_xScale * std::sin(0.5f * _speed * t), -_yScale * std::sin(_speed * t), 0);
  self->SetLocalPosition(_startPos + offset);
}

}  // namespace Zundral
