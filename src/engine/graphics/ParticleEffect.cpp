#include "engine/graphics/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace platform {

// Start rather than Awake: code that adds the component sets its fields after it woke.
void ParticleEffect::OnEnable() { ParticleEffectRegistry::Of(GetEngine()).Add(this); }

void ParticleEffect::OnDisable() {
  Clear();
  ParticleEffectRegistry::Of(GetEngine()).Remove(this);
}

void ParticleEffect::OnDestroy() { ParticleEffectRegistry::Of(GetEngine()).Remove(this); }

void ParticleEffect::Start() {
  if (!_emissionChosen) _emitting = playOnAwake;
}

void ParticleEffect::Reseed(uint32_t seed) {
  _rng = seed ? seed : 0x9E3779B9u;  // xorshift must not start at zero
}

float ParticleEffect::NextFloat() {
  if (_rng == 0) Reseed(randomSeed);
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleEffect::Spawn() {
  if (_count >= kCapacity) return;
  // Uniform direction on the sphere, and a distance that fills the ball evenly.
  float z = NextFloat() * 2 - 1;
  float angle = NextFloat() * 6.2831853f;
  float r = std::sqrt(std::max(0.0f, 1 - z * z));
  Vec3 dir{r * std::cos(angle), z, r * std::sin(angle)};
  float dist = shapeRadius * std::cbrt(NextFloat());
  Particle& p = _particles[static_cast<size_t>(_count++)];
  p.position = Object().Position() + dir * dist;
  p.velocity = dir * startSpeed;
  p.size = startSize;
  p.alpha = color.w;
  p.age = 0;
  p.lifetime = std::max(startLifetime, 1e-4f);
}

void ParticleEffect::Emit(int count) {
  for (int i = 0; i < count && _count < kCapacity; ++i) Spawn();
}

void ParticleEffect::Simulate(float dt) {
  if (dt <= 0) return;
  Vec3 gravity{0, -9.81f * gravityModifier * dt, 0};
  for (int i = 0; i < _count;) {
    Particle& p = _particles[static_cast<size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = _particles[static_cast<size_t>(--_count)];  // keep the array dense
      continue;
    }
    p.velocity += gravity;
    p.position += p.velocity * dt;
    p.alpha = fadeOut ? color.w * (1 - p.age / p.lifetime) : color.w;
    ++i;
  }
  if (!_emitting) {
    _emitDebt = 0;
    return;
  }
  _emitDebt += std::max(rateOverTime, 0.0f) * dt;
  int due = kCapacity;
  if (_emitDebt < static_cast<float>(kCapacity)) {
    due = static_cast<int>(_emitDebt);
    _emitDebt -= static_cast<float>(due);
  } else {
    _emitDebt = 0;
  }
  // A full array drops what is due rather than catching up later in one burst.
  Emit(due);
}

void ParticleEffect::Update() { Simulate(GetEngine().GetTime().deltaTime); }

}  // namespace platform
