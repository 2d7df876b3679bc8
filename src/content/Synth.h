#pragma once
// The instruments the game's sounds and music are made with: tones built from sine partials
// (so a square, a saw or a bell carries no partial above the rate's limit, and nothing folds
// back as aliasing), filtered noise, and a tape of float samples to mix them on. A tape may be
// a loop, where sound ringing past its end carries on at its start, as it will when played.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/audio/Sound.h"

namespace Zundral::content::synth {

/// Samples a second of every sound.
constexpr int kRate = 22050;

/// One partial of a tone: a multiple of the note's frequency, its amplitude, and the seconds
/// it takes to fall to a third (0: the note's own decay).
struct Partial {
  float ratio = 1;
  float amp = 1;
  float decay = 0;
};

/// A tone's partials. Those that would sit above 0.45 of the rate are left out, and those
/// close to it are faded, so a glide never makes one pop in or out.
struct Timbre {
  static constexpr int kMost = 16;
  Partial p[kMost];
  int count = 0;

  Timbre() = default;
  Timbre(std::initializer_list<Partial> partials);
  Timbre& Add(Partial partial);
};

/// Harmonics 1..n at 1/k^tilt (tilt 1: a sawtooth).
Timbre Saw(int n, float tilt = 1);
/// Odd harmonics at 1/k: a square.
Timbre Square(int n);
/// Odd harmonics at 1/k^2, alternating in sign: a triangle.
Timbre Triangle(int n);

/// How a note's level moves: a linear attack, a fall to a third every `decay` seconds (0: it
/// holds), a linear release over the last `release` seconds, and a vibrato.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.2f;
  float release = 0.01f;
  float vibratoHz = 0;
  float vibratoDepth = 0;  // share of the frequency
};

enum class Filter { Low, Band, High };

class Tape {
 public:
  explicit Tape(float seconds, bool loops = false);

  /// A note from `at` for `length` seconds, its frequency gliding from f0 to f1 (evenly in
  /// pitch). Returns the work done, in partial-samples.
  size_t Tone(float at, float length, float f0, float f1, const Timbre& timbre, float volume,
              const Envelope& env = {});
  /// White noise through a resonant filter whose frequency glides from fc0 to fc1; `q` from
  /// 0.5 (broad) up.
  void Noise(float at, float length, Filter filter, float fc0, float fc1, float q, float volume,
             const Envelope& env = {});

  /// Makes room up to `until` seconds of a tape that will be `seconds` long (its memory is
  /// taken at the first call, and touched as it grows). Sound past the end wraps to the start
  /// only once the tape has its whole length.
  void Reserve(float seconds, float until);
  /// Adds another tape's samples from `at`; returns how many.
  size_t Mix(float at, const Tape& other);

  size_t Size() const { return _s.size(); }
  float* Data() { return _s.data(); }
  const float* Data() const { return _s.data(); }
  /// The loudest sample's level.
  float Peak() const;
  /// The samples as 16-bit, scaled so the loudest reaches `peak` of full scale.
  platform::SoundClip Clip(float peak = 0.9f) const;

 private:
  float R() const { return static_cast<float>(kRate); }
  float White();

  std::vector<float> _s;
  bool _loops;
  uint32_t _noise = 22222;
};

/// sin(2 pi phase) for a phase in [0, 1), from a table.
float SineOf(float phase);

}  // namespace Zundral::content::synth
