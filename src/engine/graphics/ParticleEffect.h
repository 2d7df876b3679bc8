#pragma once
// A small particle emitter for effects (sparks, dust, pickups). Particles are simulated in
// world space on the scaled game clock, in a fixed array, and scatter from the object's
// position in random directions. It has its own seeded generator so that effects never shift
// the draws of the game's shared Random.
#include <array>
#include <cstdint>
#include <span>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

namespace platform {

class ParticleEffect : public Component {
 public:
  /// Most particles one effect holds; further emissions are dropped while it is full.
  static constexpr int kCapacity = 256;

  struct Particle {
    Vec3 position;   // world units
    Vec3 velocity;   // world units per second
    float size;      // world units
    float alpha;     // colour opacity, fading to 0 over the life when fadeOut is on
    float age;       // seconds lived
    float lifetime;  // seconds it lives in all
  };

  /// Emission switches on at Start, unless SetEmission was called before.
  bool playOnAwake = true;
  /// Particles emitted per scaled second while emitting.
  float rateOverTime = 10;
  /// Seconds each particle lives.
  float startLifetime = 1;
  /// Initial speed in world units per second.
  float startSpeed = 5;
  /// Particle size in world units.
  float startSize = 1;
  /// Particle colour (RGBA); alpha is the opacity at birth.
  Vec4 color{1};
  /// Fraction of gravity (9.81 units/s² down) applied to the particles.
  float gravityModifier = 0;
  /// Particles start anywhere within this radius of the object's position.
  float shapeRadius = 0;
  /// Opacity falls linearly to 0 over each particle's life.
  bool fadeOut = true;
  /// Seed of the effect's own generator, taken at the first draw unless Reseed came first.
  uint32_t randomSeed = 12345;

  /// Takes another effect's look (rate, life, speed, size, colour, gravity, shape, fade,
  /// seed, playOnAwake); its live particles and emission state stay its own.
  void CopySettingsFrom(const ParticleEffect& other) {
    playOnAwake = other.playOnAwake;
    rateOverTime = other.rateOverTime;
    startLifetime = other.startLifetime;
    startSpeed = other.startSpeed;
    startSize = other.startSize;
    color = other.color;
    gravityModifier = other.gravityModifier;
    shapeRadius = other.shapeRadius;
    fadeOut = other.fadeOut;
    randomSeed = other.randomSeed;
  }

  bool IsEmitting() const { return _emitting; }
  /// Switches emission; a call made before Start overrides playOnAwake.
  void SetEmission(bool on) {
    _emitting = on;
    _emissionChosen = true;
  }
  /// Emission on.
  void Play() { SetEmission(true); }
  /// Emission off; particles already out live to the end of their life.
  void Stop() { SetEmission(false); }
  /// Emits `count` particles at once (as many as fit).
  void Emit(int count);
  /// Drops every particle.
  void Clear() { _count = 0; }
  void Reseed(uint32_t seed);
  /// Back to a new effect's playback: no particles, emission left to Start, the generator to
  /// start over from `randomSeed`. For copies reused instead of built again.
  void Rewind() {
    _count = 0;
    _emitDebt = 0;
    _rng = 0;
    _emitting = false;
    _emissionChosen = false;
  }

  /// Live particles, for the renderer; order is not meaningful.
  std::span<const Particle> Particles() const {
    return {_particles.data(), static_cast<size_t>(_count)};
  }
  int ParticleCount() const { return _count; }
  bool HasLiveParticles() const { return _count > 0; }

  /// Advances the simulation by `dt` scaled seconds (Update does it each frame).
  void Simulate(float dt);

  void Start() override;
  void Update() override;
  /// Particles vanish with the object; they do not freeze in place.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float NextFloat();  // uniform in [0, 1)
  void Spawn();

  std::array<Particle, kCapacity> _particles{};
  int _count = 0;
  float _emitDebt = 0;  // fraction of a particle owed by the rate
  uint32_t _rng = 0;    // 0 until seeded
  bool _emitting = false;
  bool _emissionChosen = false;  // SetEmission ran before Start
};

/// Every enabled effect on an active object, for the renderer.
using ParticleEffectRegistry = ComponentRegistry<ParticleEffect>;

}  // namespace platform
