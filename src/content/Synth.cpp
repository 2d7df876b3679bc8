/*
 * Builds sound by adding notes, filtered noise and whole tapes into a buffer of float samples,
 * then scaling the result to 16 bits. Tone sums a timbre's partials sample by sample under one
 * envelope, and Noise runs a pseudo-random stream through a filter whose state lasts for that
 * call. Both add to what is already there, so sounds overlap freely and may pass 1 until Clip
 * scales them. Tone, Noise and Mix treat the tape's end alike: a loop carries on at sample 0, any
 * other tape cuts the sound off.
 */
#include "content/Synth.h"

#include <algorithm>
#include <cmath>

namespace Zundral::content::synth {
namespace {

constexpr double kTau = 6.283185307179586;

// sin(2 pi phase), interpolated from a table: the glides need millions of them.
constexpr int kSineSize = 4096;
struct SineTable {
  SineTable() {
    for (int i = 0; i <= kSineSize; ++i)
      v[i] = static_cast<float>(std::sin(kTau * static_cast<double>(i) / kSineSize));
  }
  // One entry past the cycle, so SineOf can read v[i + 1] even at its last index, 4095.
  float v[kSineSize + 1];
};
const SineTable kSine;

// A fall to a third every `seconds`, one sample's worth; 1 when it does not fall.
float Fall(float seconds) {
  // Multiplying by this each sample leaves exp(-1), about 0.37, of the level after `seconds`.
  return seconds > 0 ? std::exp(-1.0f / (seconds * static_cast<float>(kRate))) : 1.0f;
}

}  // namespace

float SineOf(float phase) {
  const float at = phase * kSineSize;
  const int i = std::clamp(static_cast<int>(at), 0, kSineSize - 1);
  const float f = at - static_cast<float>(i);
  return kSine.v[i] + (kSine.v[i + 1] - kSine.v[i]) * f;
}

Timbre::Timbre(std::initializer_list<Partial> partials) {
  for (const Partial& p : partials) Add(p);
}

Timbre& Timbre::Add(Partial partial) {
  // Partials past kMost are dropped silently, so Saw(20) holds harmonics 1 to 16.
  if (count < kMost) p[count++] = partial;
  return *this;
}

Timbre Saw(int n, float tilt) {
  Timbre t;
  for (int k = 1; k <= n; ++k)
    t.Add({static_cast<float>(k), std::pow(static_cast<float>(k), -tilt)});
  return t;
}

// n counts partials, not the highest harmonic: Square(3) holds 1, 3 and 5.
Timbre Square(int n) {
  Timbre t;
  for (int k = 1; k <= 2 * n - 1; k += 2)
    t.Add({static_cast<float>(k), 1.0f / static_cast<float>(k)});
  return t;
}

Timbre Triangle(int n) {
  Timbre t;
  float sign = 1;
  for (int k = 1; k <= 2 * n - 1; k += 2, sign = -sign)
    t.Add({static_cast<float>(k), sign / static_cast<float>(k * k)});
  return t;
}

Tape::Tape(float seconds, bool loops)
    : _s(static_cast<size_t>(seconds * static_cast<float>(kRate)), 0.0f), _loops(loops) {}

size_t Tape::Tone(float at, float length, float f0, float f1, const Timbre& timbre, float volume,
                  const Envelope& env) {
  const size_t start = static_cast<size_t>(std::max(0.0f, at) * R());
  const size_t count = static_cast<size_t>(length * R());
  // Both frequencies must be above zero because the glide is a power of their ratio.
  if (count == 0 || f0 <= 0 || f1 <= 0 || (start >= _s.size() && !_loops)) return 0;
  // Band-limiting: partials at or over the limit are dropped, and faded as they near it.
  const float top = std::max(f0, f1) * (1 + env.vibratoDepth);
  const float limit = 0.45f * R(), fadeFrom = 0.36f * R();
  float amp[Timbre::kMost], fall[Timbre::kMost], ratio[Timbre::kMost];
  int n = 0;
  for (int k = 0; k < timbre.count; ++k) {
    const Partial& p = timbre.p[k];
    const float f = p.ratio * top;
    if (f >= limit || p.amp == 0) continue;
    // The fade is judged at the note's highest pitch, vibrato included, so the set of partials
    // stays fixed for the whole note. At 22050 Hz it runs from 7938 to 9922.5 Hz; a partial
    // reaching 8930.25 Hz gets half its amplitude.
    amp[n] = volume * p.amp * (f > fadeFrom ? (limit - f) / (limit - fadeFrom) : 1.0f);
    fall[n] = Fall(p.decay > 0 ? p.decay : env.decay);
    ratio[n] = p.ratio;
    ++n;
  }
  // Ramps last at least one sample, which avoids dividing by zero. With no attack the first sample
  // is still silent and the second is at full level.
  const float inAttack = 1 / std::max(1.0f, env.attack * R());
  const float inRelease = 1 / std::max(1.0f, env.release * R());
  float e[Timbre::kMost];
  std::copy(amp, amp + n, e);
  const bool steady = f0 == f1 && env.vibratoDepth == 0;
  // Steady partials are two-term recursions (exact and cheap); gliding ones read the table.
  float now[Timbre::kMost], before[Timbre::kMost], c[Timbre::kMost], phase[Timbre::kMost] = {};
  // Each recursion starts from sin(0) with sin(-w) as the sample before it, so every step yields
  // the next sin(i w).
  for (int k = 0; k < n; ++k) {
    const double w = kTau * f0 * ratio[k] / R();
    c[k] = static_cast<float>(2 * std::cos(w));
    now[k] = 0;
    before[k] = static_cast<float>(-std::sin(w));
  }
  // A gliding tone of whole harmonics (a saw, a square) reads the table for its fundamental
  // only: each harmonic k follows from sin(k x) = 2 cos(x) sin((k-1) x) - sin((k-2) x).
  int harmonic[Timbre::kMost], highest = 0;
  bool whole = !steady;
  for (int k = 0; k < n && whole; ++k) {
    harmonic[k] = static_cast<int>(std::lround(ratio[k]));
    whole = harmonic[k] >= 1 && std::abs(ratio[k] - static_cast<float>(harmonic[k])) < 1e-4f;
    highest = std::max(highest, harmonic[k]);
  }
  // byHarmonic has slots 0 to 32, so a higher harmonic must take the general path below.
  whole = whole && highest <= 32;
  float byHarmonic[33] = {};
  // Equal ratios per sample make equal steps in pitch: from 220 to 440 Hz, the halfway point is
  // about 311 Hz, not 330.
  const float glide = std::pow(f1 / f0, 1.0f / static_cast<float>(count));
  float f = f0 / R(), vibrato = 0;
  size_t j = start < _s.size() ? start : _s.empty() ? 0 : start % _s.size();
  for (size_t i = 0; i < count; ++i, ++j) {
    if (j == _s.size()) {
      if (!_loops) break;
      j = 0;
    }
    float sum = 0;
    if (steady) {
      for (int k = 0; k < n; ++k) {
        sum += e[k] * now[k];
        const float next = c[k] * now[k] - before[k];
        before[k] = now[k];
        now[k] = next;
        e[k] *= fall[k];
      }
    } else {
      float step = f;
      if (env.vibratoDepth > 0) {
        step *= 1 + env.vibratoDepth * SineOf(vibrato);
        vibrato += env.vibratoHz / R();
        if (vibrato >= 1) vibrato -= 1;
      }
      if (whole) {
        phase[0] += step;
        if (phase[0] >= 1) phase[0] -= 1;
        const float sin1 = SineOf(phase[0]);
        // The cosine is the sine a quarter cycle on, wrapped to stay inside the table: phase 0.8
        // reads 0.05.
        const float cos2 = 2 * SineOf(phase[0] < 0.75f ? phase[0] + 0.25f : phase[0] - 0.75f);
        for (int k = 0; k < n; ++k) {
          // Partials sharing a harmonic add up here. Each slot is cleared once read, since the
          // next sample adds its decayed level afresh.
          byHarmonic[harmonic[k]] += e[k];
          e[k] *= fall[k];
        }
        float older = 0, old = sin1;
        sum = byHarmonic[1] * sin1;
        byHarmonic[1] = 0;
        for (int h = 2; h <= highest; ++h) {
          const float sh = cos2 * old - older;
          older = old;
          old = sh;
          sum += byHarmonic[h] * sh;
          byHarmonic[h] = 0;
        }
      } else {
        for (int k = 0; k < n; ++k) {
          phase[k] += step * ratio[k];
          while (phase[k] >= 1) phase[k] -= 1;
          sum += e[k] * SineOf(phase[k]);
          e[k] *= fall[k];
        }
      }
      f *= glide;
    }
    const float in = static_cast<float>(i) * inAttack;
    const float out = static_cast<float>(count - i) * inRelease;
    _s[j] += std::min(1.0f, in) * std::min(1.0f, out) * sum;
  }
  return count * static_cast<size_t>(n);
}

// The top 24 bits of the generator map to -1 up to just below 1. Its state carries over between
// Noise calls, so reordering them changes the samples.
float Tape::White() {
  _noise = _noise * 1664525u + 1013904223u;
  return static_cast<float>(_noise >> 8) / 8388608.0f - 1;
}

void Tape::Noise(float at, float length, Filter filter, float fc0, float fc1, float q, float volume,
                 const Envelope& env) {
  const size_t start = static_cast<size_t>(std::max(0.0f, at) * R());
  const size_t count = static_cast<size_t>(length * R());
  if (count == 0 || fc0 <= 0 || fc1 <= 0 || (start >= _s.size() && !_loops)) return;
  const float inAttack = 1 / std::max(1.0f, env.attack * R());
  const float inRelease = 1 / std::max(1.0f, env.release * R());
  const float fall = Fall(env.decay), k = 1 / std::max(0.5f, q);
  const float glide = std::pow(fc1 / fc0, 1.0f / static_cast<float>(count));
  // A state-variable filter in its trapezoidal form: stable at any frequency.
  float fc = fc0, a1 = 0, a2 = 0, a3 = 0, s1 = 0, s2 = 0, e = volume;
  size_t j = start < _s.size() ? start : _s.empty() ? 0 : start % _s.size();
  for (size_t i = 0; i < count; ++i, ++j) {
    if (j == _s.size()) {
      if (!_loops) break;
      j = 0;
    }
    // The tangent is costly, so the filter follows its glide every 16 samples. Capping fc at 0.45
    // of the rate keeps g finite, as the tangent runs to infinity at half the rate.
    if (i % 16 == 0) {
      const float g = std::tan(3.14159265f * std::min(fc, 0.45f * R()) / R());
      a1 = 1 / (1 + g * (g + k));
      a2 = g * a1;
      a3 = g * a2;
    }
    const float v0 = White(), v3 = v0 - s2;
    const float v1 = a1 * s1 + a2 * v3, v2 = s2 + a2 * s1 + a3 * v3;
    s1 = 2 * v1 - s1;
    s2 = 2 * v2 - s2;
    // v2 is the low-pass output and v1 the band-pass; the high-pass is what remains of the input
    // without them.
    const float y = filter == Filter::Low ? v2 : filter == Filter::Band ? v1 : v0 - k * v1 - v2;
    const float in = static_cast<float>(i) * inAttack;
    const float out = static_cast<float>(count - i) * inRelease;
    _s[j] += e * std::min(1.0f, in) * std::min(1.0f, out) * y;
    e *= fall;
    fc *= glide;
  }
}

void Tape::Reserve(float seconds, float until) {
  const auto whole = static_cast<size_t>(seconds * R());
  if (_s.capacity() < whole) _s.reserve(whole);
  // Never shrinks the tape, and new samples are silent. Reserve(10, 2) on an empty tape gives
  // 44101 samples with memory for 220500, so later growth up to that length moves nothing.
  _s.resize(std::max(_s.size(), std::min(whole, static_cast<size_t>(until * R()) + 1)));
}

size_t Tape::Mix(float at, const Tape& other) {
  if (_s.empty()) return 0;
  size_t j = static_cast<size_t>(std::max(0.0f, at) * R());
  if (j >= _s.size() && !_loops) return 0;
  j %= _s.size();
  size_t done = 0;
  // Copies in runs up to the tape's end: 5 samples from position 8 of a 10-sample loop put 2 at
  // the end and 3 at the start. A source longer than the loop keeps going round, layering over
  // itself.
  while (done < other._s.size()) {
    const size_t n = std::min(other._s.size() - done, _s.size() - j);
    for (size_t i = 0; i < n; ++i) _s[j + i] += other._s[done + i];
    done += n;
    if (!_loops) break;
    j = 0;
  }
  return done;
}

float Tape::Peak() const {
  float most = 0;
  for (float x : _s) most = std::max(most, std::abs(x));
  return most;
}

platform::SoundClip Tape::Clip(float peak) const {
  // The floor keeps a silent tape from dividing by zero, so it stays silent.
  const float scale = peak * 32767.0f / std::max(Peak(), 1e-6f);
  platform::SoundClip clip;
  clip.sampleRate = kRate;
  clip.samples.resize(_s.size());
  for (size_t i = 0; i < _s.size(); ++i)
    clip.samples[i] =
        static_cast<int16_t>(std::lrint(std::clamp(_s[i] * scale, -32767.0f, 32767.0f)));
  return clip;
}

}  // namespace Zundral::content::synth
