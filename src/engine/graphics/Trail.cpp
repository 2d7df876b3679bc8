#include "engine/graphics/Trail.h"

#include <algorithm>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace platform {

const Trail::Point& Trail::GetPoint(int i) const {
  return _points[static_cast<size_t>((_head + i) % kCapacity)];
}

float Trail::WidthAt(int i) const {
  double now = GetEngine().GetTime().time;
  float life =
      time > 0 ? std::clamp(static_cast<float>(now - GetPoint(i).time) / time, 0.0f, 1.0f) : 1.0f;
  return (startWidth + (endWidth - startWidth) * life) * widthMultiplier;
}

void Trail::LateUpdate() {
  if (time < 0) {
    Clear();
    return;
  }
  double now = GetEngine().GetTime().time;
  while (_count > 0 && now - GetPoint(0).time > time) {
    _head = (_head + 1) % kCapacity;
    --_count;
  }
  if (!emitting) return;
  Vec3 here = Object().Position();
  // Measured from the last recorded point even once it expired, so that an object standing
  // still lets its trail die out instead of keeping one fresh point.
  if (_hasLast) {
    Vec3 delta = here - _last;
    if (glm::dot(delta, delta) < minVertexDistance * minVertexDistance) return;
  }
  _last = here;
  _hasLast = true;
  if (_count == kCapacity) {
    _head = (_head + 1) % kCapacity;
    --_count;
  }
  _points[static_cast<size_t>((_head + _count) % kCapacity)] = {here, now};
  ++_count;
}

void Trail::OnEnable() { TrailRegistry::Of(GetEngine()).Add(this); }
void Trail::OnDisable() { TrailRegistry::Of(GetEngine()).Remove(this); }
void Trail::OnDestroy() { TrailRegistry::Of(GetEngine()).Remove(this); }

}  // namespace platform
