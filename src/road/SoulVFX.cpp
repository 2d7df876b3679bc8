/*
 * Flies a soul to its target and returns it to the pool. Start lifts it and enables the flight,
 * Update steers it by a speed easing towards 20, and passing 19.5 starts the fade that ends in
 * Despawn.
 */
#include "road/SoulVFX.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Trail.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"

using namespace platform;

namespace Zundral {

// Copies the values behind the references, so later changes do not touch the record.
void SoulVFX::Awake() { _built = FlightFields(); }

void SoulVFX::OnReuse() { FlightFields() = _built; }

void SoulVFX::Start() {
  SceneObject* self = &Object();
  TweenEngine::Of(GetEngine())
      .MoveY(self, self->Position().y + kRise, 0)
      .SetEase(Ease::Linear)
      .OnComplete([this] { moveTowardsTarget = true; });
  moveTowardsTarget = true;
  if (Trail* t = trail.Get()) trailWidth = t->widthMultiplier;
}

void SoulVFX::Update() {
  SceneObject* to = target.Get();
  if (!moveTowardsTarget || !to) return;
  float dt = GetEngine().GetTime().deltaTime;
  // The clamp stops a long frame from overshooting 20. With dt 0.02, speed 3 becomes 3 + 17 * 0.1
  // = 4.7.
  speed += (20 - speed) * std::clamp(dt * 5, 0.0f, 1.0f);
  speedFactor = 1 - std::abs(speed - 10) / 10;

  SceneObject& self = Object();
  Vec3 here = self.Position();
  Vec3 there = to->Position();
  if (moveForward) {
    targetPos = there + to->Forward();
  } else {
    // Equal x swings to +x.
    float side = here.x - there.x >= 0 ? 1.0f : -1.0f;
    // At speed 10 this aims 8 units aside and 10.5 up; at 19.5 only 0.4 and 1.
    targetPos =
        Vec3(there.x + speedFactor * 8 * side, there.y + speedFactor * 10 + 0.5f, there.z + 1);
  }
  self.SetPosition(glm::mix(here, targetPos, std::clamp(dt * 10, 0.0f, 1.0f)));

  if (speed > 19.5f && !moveForward) {
    // Keeps the fade from starting again next frame.
    moveForward = true;
    TweenEngine::Of(GetEngine())
        .Value(this, trailWidth, 0, kFadeSeconds,
               [this](float w) {
                 trailWidth = w;
                 if (Trail* t = trail.Get()) t->widthMultiplier = w;
               })
        .SetEase(Ease::Linear)
        // At the end of the frame, where a destroyed soul would go.
        .OnComplete([this] { ObjectPool::Of(GetEngine()).Despawn(&Object(), 0); });
  }
}

}  // namespace Zundral
