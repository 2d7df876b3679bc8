#include "content/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/Services.h"
#include "presentation/GameSounds.h"

using namespace platform;

namespace Zundral::content {
namespace {

// Every sound is made here, from a short recipe, when the game starts: no sound files to ship.
constexpr int kRate = 22050;
constexpr float kTau = 6.2831853f;

enum class Wave { Sine, Triangle, Square, Noise };

// sin(2 pi phase) for a phase in [0, 1], from a table: the music alone needs millions of them.
constexpr int kSineSize = 4096;
struct SineTable {
  SineTable() {
    for (int i = 0; i <= kSineSize; ++i) v[i] = std::sin(kTau * static_cast<float>(i) / kSineSize);
  }
  float v[kSineSize + 1];
};
const SineTable kSine;

float Sine(float phase) {
  const float at = phase * kSineSize;
  const int i = std::clamp(static_cast<int>(at), 0, kSineSize - 1);
  const float f = at - static_cast<float>(i);
  return kSine.v[i] * (1 - f) + kSine.v[i + 1] * f;
}

// A buffer of float samples that recipes mix into, then turned into 16-bit samples.
class Tape {
 public:
  /// `rate` samples a second: the music's slow pads need only half the effects' rate.
  explicit Tape(float seconds, int rate = kRate)
      : _rate(rate), _s(static_cast<size_t>(seconds * static_cast<float>(rate)), 0.0f) {}

  /// A note from `at` for `length` seconds whose frequency glides from f0 to f1, shaped by a
  /// quick attack and an exponential decay (`decay` seconds to fall to a third).
  void Note(float at, float length, float f0, float f1, Wave wave, float volume,
            float attack = 0.005f, float decay = 0.2f) {
    const size_t start = static_cast<size_t>(at * R());
    const size_t count = static_cast<size_t>(length * R());
    const float fall = std::exp(-1.0f / (decay * R()));  // the decay, one sample's worth
    float phase = 0, decayed = 1;
    for (size_t i = 0; i < count && start + i < _s.size(); ++i, decayed *= fall) {
      const float t = static_cast<float>(i) / R();
      const float f = f0 + (f1 - f0) * (t / length);
      phase += f / R();
      phase -= std::floor(phase);
      float env = std::min(1.0f, t / attack) * decayed;
      // A short fade at the very end, so no note stops with a click.
      env *= std::min(1.0f, (length - t) / 0.01f);
      _s[start + i] += volume * env * Oscillate(wave, phase);
    }
  }
  /// A soft chord pad: notes that swell in and out over their whole length.
  void Pad(float at, float length, std::initializer_list<float> freqs, float volume) {
    const size_t start = static_cast<size_t>(at * R());
    const size_t count = std::min(static_cast<size_t>(length * R()), _s.size() - start);
    float phases[8] = {}, steps[8] = {};
    size_t notes = 0;
    for (float f : freqs)
      if (notes < 8) steps[notes++] = f / R();
    float shimmer = 0;
    for (size_t i = 0; i < count; ++i) {
      // The swell and the shimmer are the chord's, shared by its notes.
      const float env = Sine(0.5f * static_cast<float>(i) / static_cast<float>(count));
      shimmer += 0.3f / R();
      if (shimmer >= 1) shimmer -= 1;
      const float bright = 0.3f * (0.6f + 0.4f * Sine(shimmer));
      float tone = 0;
      for (size_t n = 0; n < notes; ++n) {
        float& phase = phases[n];
        phase += steps[n];
        if (phase >= 1) phase -= 1;
        tone += 0.7f * Sine(phase) + bright * (4 * std::abs(phase - 0.5f) - 1);
      }
      _s[start + i] += volume * env * env * tone;  // 0 at both ends: loops cleanly
    }
  }
  /// Lowers the brightness of everything so far with a one-pole filter (0..1, 1 keeps it).
  void Soften(float keep) {
    float y = 0;
    for (float& x : _s) x = y = y + keep * (x - y);
  }
  /// Noise whose brightness sweeps from `from` to `to` (0..1) over its length.
  void Whoosh(float at, float length, float from, float to, float volume) {
    const size_t start = static_cast<size_t>(at * R());
    const size_t count = static_cast<size_t>(length * R());
    float y = 0;
    for (size_t i = 0; i < count && start + i < _s.size(); ++i) {
      const float t = static_cast<float>(i) / length / R();
      const float keep = from + (to - from) * t;
      y += keep * (Oscillate(Wave::Noise, 0) - y);
      _s[start + i] += volume * Sine(0.5f * std::min(t, 0.999f)) * y;
    }
  }

  /// The samples, scaled so the loudest reaches `peak` of full scale.
  SoundClip Clip(float peak = 0.8f) const {
    float most = 1e-6f;
    for (float x : _s) most = std::max(most, std::abs(x));
    SoundClip clip;
    clip.sampleRate = _rate;
    clip.samples.reserve(_s.size());
    for (float x : _s) clip.samples.push_back(static_cast<int16_t>(x / most * peak * 32767));
    return clip;
  }

 private:
  float R() const { return static_cast<float>(_rate); }
  float Oscillate(Wave wave, float phase) {
    switch (wave) {
      case Wave::Sine: return Sine(phase);
      case Wave::Triangle: return 4 * std::abs(phase - 0.5f) - 1;
      case Wave::Square: return phase < 0.5f ? 0.6f : -0.6f;
      case Wave::Noise:
        _noise = _noise * 1664525u + 1013904223u;
        return static_cast<float>(_noise >> 8) / 8388608.0f - 1;
    }
    return 0;
  }
  int _rate;
  std::vector<float> _s;
  uint32_t _noise = 22222;
};

// Note frequencies (Hz) of the pieces.
constexpr float A1 = 55.0f, A2 = 110.0f, C3 = 130.81f, D3 = 146.83f, E3 = 164.81f, F3 = 174.61f,
                G3 = 196.0f, Gs3 = 207.65f, A3 = 220.0f, B3 = 246.94f;
constexpr float C4 = 261.63f, D4 = 293.66f, E4 = 329.63f, F4 = 349.23f, G4 = 392.0f, A4 = 440.0f,
                B4 = 493.88f, C5 = 523.25f, D5 = 587.33f, E5 = 659.26f, F5 = 698.46f, G5 = 783.99f,
                A5 = 880.0f, B5 = 987.77f, C6 = 1046.5f;

struct Recipe {
  const char* name;
  SoundSettings settings;
  SoundClip (*make)();
};

SoundClip GateGain() {
  Tape t(0.6f);
  t.Note(0, 0.5f, 880, 880, Wave::Sine, 0.6f, 0.003f, 0.18f);
  t.Note(0.07f, 0.5f, 1318.5f, 1318.5f, Wave::Sine, 0.5f, 0.003f, 0.2f);
  t.Note(0.07f, 0.5f, 2637, 2637, Wave::Sine, 0.15f, 0.003f, 0.1f);
  return t.Clip();
}
SoundClip GateLoss() {
  Tape t(0.5f);
  t.Note(0, 0.45f, 330, 150, Wave::Square, 0.5f, 0.005f, 0.2f);
  t.Note(0, 0.2f, 90, 50, Wave::Sine, 0.8f, 0.002f, 0.08f);
  t.Soften(0.25f);
  return t.Clip();
}
SoundClip Coin() {
  Tape t(0.12f);
  t.Note(0, 0.1f, 1760, 1900, Wave::Sine, 0.6f, 0.002f, 0.04f);
  t.Note(0.02f, 0.08f, 2637, 2637, Wave::Sine, 0.25f, 0.002f, 0.03f);
  return t.Clip(0.7f);
}
SoundClip EnemyHit() {
  Tape t(0.4f);
  t.Note(0, 0.35f, 140, 45, Wave::Sine, 1, 0.002f, 0.12f);
  t.Whoosh(0, 0.12f, 0.6f, 0.2f, 0.6f);
  return t.Clip(0.9f);
}
SoundClip Souls(bool in) {
  Tape t(1.8f);
  for (int i = 0; i < 5; ++i) {
    const float at = 0.15f * static_cast<float>(i);
    const float f0 = in ? 400 + 80.0f * i : 1100 - 80.0f * i, f1 = in ? f0 * 2.5f : f0 * 0.4f;
    t.Note(at, 1.2f, f0, f1, in ? Wave::Sine : Wave::Triangle, 0.3f, 0.2f, 0.5f);
  }
  t.Whoosh(0, 1.6f, in ? 0.05f : 0.4f, in ? 0.5f : 0.03f, 0.25f);
  if (!in) t.Soften(0.35f);
  return t.Clip(0.7f);
}
SoundClip PartnerKiss() {
  Tape t(0.7f);
  t.Note(0, 0.25f, 500, 900, Wave::Triangle, 0.5f, 0.02f, 0.12f);
  t.Note(0.25f, 0.4f, C6, C6, Wave::Sine, 0.3f, 0.005f, 0.15f);
  t.Note(0.32f, 0.35f, 1568, 1568, Wave::Sine, 0.25f, 0.005f, 0.12f);
  return t.Clip(0.7f);
}
SoundClip PartnerShove() {
  Tape t(0.35f);
  t.Whoosh(0, 0.18f, 0.5f, 0.1f, 0.8f);
  t.Note(0.03f, 0.3f, 220, 90, Wave::Square, 0.5f, 0.004f, 0.1f);
  t.Soften(0.3f);
  return t.Clip(0.85f);
}
SoundClip Bystander() {
  Tape t(0.3f);
  t.Note(0, 0.08f, 300, 120, Wave::Sine, 0.8f, 0.001f, 0.03f);
  t.Note(0.05f, 0.25f, 1175, 1400, Wave::Sine, 0.35f, 0.005f, 0.08f);
  return t.Clip(0.6f);
}
SoundClip FollowerBought() {
  Tape t(0.5f);
  const float notes[] = {C5, E5, G5};
  for (int i = 0; i < 3; ++i)
    t.Note(0.08f * static_cast<float>(i), 0.3f, notes[i], notes[i], Wave::Triangle, 0.5f, 0.004f,
           0.1f);
  return t.Clip();
}
SoundClip Transformation() {
  Tape t(1.2f);
  t.Whoosh(0, 1.0f, 0.03f, 0.6f, 0.7f);
  t.Note(0.05f, 0.9f, 300, 1200, Wave::Triangle, 0.35f, 0.1f, 0.6f);
  t.Note(0.6f, 0.55f, C6, C6, Wave::Sine, 0.4f, 0.005f, 0.2f);
  return t.Clip();
}
SoundClip Merge() {
  Tape t(0.9f);
  const float notes[] = {G4, C5, E5};
  for (int i = 0; i < 3; ++i)
    t.Note(0.07f * static_cast<float>(i), 0.4f, notes[i] * 0.98f, notes[i], Wave::Sine, 0.4f,
           0.004f, 0.12f);
  t.Note(0.25f, 0.6f, C6, C6, Wave::Sine, 0.35f, 0.01f, 0.25f);
  t.Whoosh(0.2f, 0.6f, 0.1f, 0.5f, 0.2f);
  return t.Clip();
}
SoundClip Refused() {
  Tape t(0.22f);
  t.Note(0, 0.08f, 110, 105, Wave::Square, 0.6f, 0.002f, 0.2f);
  t.Note(0.11f, 0.08f, 104, 100, Wave::Square, 0.6f, 0.002f, 0.2f);
  t.Soften(0.35f);
  return t.Clip(0.6f);
}
SoundClip Tap() {
  Tape t(0.06f);
  t.Note(0, 0.05f, 1200, 900, Wave::Sine, 0.6f, 0.001f, 0.015f);
  t.Whoosh(0, 0.02f, 0.8f, 0.8f, 0.2f);
  return t.Clip(0.5f);
}
SoundClip LevelStart() {
  Tape t(0.6f);
  t.Note(0, 0.4f, G4, G4, Wave::Sine, 0.4f, 0.01f, 0.2f);
  t.Note(0.12f, 0.45f, C5, C5, Wave::Sine, 0.4f, 0.01f, 0.25f);
  return t.Clip(0.6f);
}
SoundClip LevelComplete() {
  Tape t(1.6f);
  const float notes[] = {C5, E5, G5};
  for (int i = 0; i < 3; ++i) {
    const float at = 0.13f * static_cast<float>(i);
    t.Note(at, 0.3f, notes[i], notes[i], Wave::Triangle, 0.45f, 0.004f, 0.15f);
    t.Note(at, 0.3f, notes[i] * 2, notes[i] * 2, Wave::Square, 0.1f, 0.004f, 0.1f);
  }
  t.Note(0.39f, 1.2f, C6, C6, Wave::Triangle, 0.5f, 0.004f, 0.5f);
  t.Note(0.39f, 1.2f, G5, G5, Wave::Sine, 0.35f, 0.004f, 0.5f);
  t.Note(0.39f, 1.2f, E5, E5, Wave::Sine, 0.3f, 0.004f, 0.5f);
  return t.Clip();
}
SoundClip LevelFailed() {
  Tape t(1.0f);
  t.Note(0, 0.35f, G4, G4, Wave::Triangle, 0.45f, 0.004f, 0.2f);
  t.Note(0.3f, 0.7f, E4, D4, Wave::Triangle, 0.45f, 0.004f, 0.35f);
  return t.Clip(0.7f);
}

// The music: an eight-second loop of four chords, every note starting and ending silent, so it
// loops without a seam. Heaven is bright and major with a light pluck on top; hell is low and
// minor with a slow pulse.
SoundClip MusicHeaven() {
  Tape t(8, kRate / 2);
  const std::initializer_list<float> chords[] = {
      {C4, E4, G4, C3}, {F4, A4, C5, F3}, {A4, C5, E5, A3}, {G4, B4, D5, G3}};
  for (int i = 0; i < 4; ++i) t.Pad(2.0f * static_cast<float>(i), 2.4f, chords[i], 0.18f);
  const float pluck[] = {C5, E5, G5, E5, F5, A5, C6, A5, E5, A5, C6, A5, D5, B5, G5, B5};
  for (int i = 0; i < 16; ++i)
    t.Note(0.5f * static_cast<float>(i), 0.45f, pluck[i], pluck[i], Wave::Sine, 0.12f, 0.01f,
           0.15f);
  return t.Clip(0.6f);
}
SoundClip MusicHell() {
  Tape t(8, kRate / 2);
  const std::initializer_list<float> chords[] = {
      {A2, E3, A3, C4}, {D3, F3, A3}, {E3, Gs3, B3}, {A2, C3, E3}};
  for (int i = 0; i < 4; ++i) t.Pad(2.0f * static_cast<float>(i), 2.4f, chords[i], 0.22f);
  for (int i = 0; i < 8; ++i)
    t.Note(1.0f * static_cast<float>(i), 0.6f, A1, A1, Wave::Square, 0.25f, 0.01f, 0.2f);
  t.Soften(0.2f);
  return t.Clip(0.6f);
}

SoundClip SoulsIn() { return Souls(true); }
SoundClip SoulsOut() { return Souls(false); }

// Name, then volume, pitch variation, priority and the shortest interval between two plays.
const Recipe kRecipes[] = {
    {GameSounds::kGateGain, {0.8f, 0.03f, 6, 0.05f}, GateGain},
    {GameSounds::kGateLoss, {0.8f, 0.03f, 6, 0.05f}, GateLoss},
    {GameSounds::kCoin, {0.35f, 0.08f, 1, 0.06f}, Coin},
    {GameSounds::kEnemyHit, {0.9f, 0.06f, 6, 0.1f}, EnemyHit},
    {GameSounds::kSoulsIn, {0.7f, 0, 7, 0.5f}, SoulsIn},
    {GameSounds::kSoulsOut, {0.7f, 0, 7, 0.5f}, SoulsOut},
    {GameSounds::kPartnerKiss, {0.7f, 0.02f, 6, 0.2f}, PartnerKiss},
    {GameSounds::kPartnerShove, {0.8f, 0.04f, 6, 0.2f}, PartnerShove},
    {GameSounds::kBystander, {0.5f, 0.1f, 3, 0.04f}, Bystander},
    {GameSounds::kFollowerBought, {0.7f, 0, 5, 0.05f}, FollowerBought},
    {GameSounds::kTransformation, {0.8f, 0, 8, 0.3f}, Transformation},
    {GameSounds::kMerge, {0.75f, 0, 7, 0.3f}, Merge},
    {GameSounds::kRefused, {0.5f, 0, 2, 0.1f}, Refused},
    {GameSounds::kTap, {0.4f, 0.05f, 2, 0.04f}, Tap},
    {GameSounds::kLevelStart, {0.5f, 0, 4, 0.5f}, LevelStart},
    {GameSounds::kLevelComplete, {0.85f, 0, 10, 0.5f}, LevelComplete},
    {GameSounds::kLevelFailed, {0.8f, 0, 10, 0.5f}, LevelFailed},
    {GameSounds::kMusicHeaven, {0.35f, 0, 0, 0}, MusicHeaven},
    {GameSounds::kMusicHell, {0.35f, 0, 0, 0}, MusicHell},
};

}  // namespace

void LoadGameSounds(Engine& e) {
  Sound& sound = Services::Of(e).GetSound();
  // Making the samples takes a few milliseconds; a service that plays none is given none.
  const bool make = sound.PlaysSamples();
  for (const Recipe& r : kRecipes)
    if (!sound.IsLoaded(r.name)) sound.Load(r.name, make ? r.make() : SoundClip{}, r.settings);
}

}  // namespace Zundral::content
