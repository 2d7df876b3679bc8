#include "content/Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "content/Synth.h"

namespace Zundral::content {
namespace {

using synth::Envelope;
using synth::Filter;
using synth::Tape;
using synth::Timbre;

enum Voice : uint8_t { kPad, kBass, kLead, kBell, kKick, kHat, kShaker, kTom, kVoiceCount };

struct Event {
  float at;      // seconds
  float length;  // seconds
  float freq;
  float volume;
  Voice voice;
};

struct Instrument {
  Timbre timbre;
  Envelope env;
};

// One section of a piece: its chords (scale degrees, one a bar) and how it is played.
struct Section {
  std::vector<int> chords;
  uint32_t seed;  // of the melody's shape
  int leadShift;  // scale degrees the melody moves up
  bool lead;      // the melody plays
  bool bell;      // a chord arpeggio plays above
  int bass;       // pattern, see AddBass
  int drums;      // pattern, see AddDrums; -1 none
  bool varied;    // the theme again, ornamented and lifted in its second half
};

struct Piece {
  int key;                // MIDI note of the tonic
  const int* scale;       // seven semitone steps from the tonic
  float beat;             // seconds
  int padLow, bassLow;    // lowest MIDI notes of the chords and the bass
  int leadLow, leadHigh;  // the melody's range, in scale degrees from the tonic
  std::vector<Section> sections;
  Instrument voices[kVoiceCount];
};

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kHarmonicMinor[7] = {0, 2, 3, 5, 7, 8, 11};

float Hz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A small generator of its own, so the music is the same on every run and platform.
struct Dice {
  uint32_t s;
  int Below(int n) {
    s = s * 1664525u + 1013904223u;
    return static_cast<int>((s >> 16) % static_cast<uint32_t>(n));
  }
};

class Composer {
 public:
  explicit Composer(const Piece& piece) : _p(piece) {}

  std::vector<Event> Compose() {
    float bar = 0;
    for (const Section& s : _p.sections) {
      Melody(s, bar);
      for (size_t i = 0; i < s.chords.size(); ++i) {
        const float at = (bar + static_cast<float>(i)) * Bar();
        const int chord = s.chords[i];
        const bool last = i + 1 == s.chords.size();
        Pad(at, chord);
        AddBass(s.bass, at, chord, i);
        if (s.bell) Arpeggio(at, chord, i);
        AddDrums(s.drums, at, last);
      }
      bar += static_cast<float>(s.chords.size());
    }
    std::sort(_events.begin(), _events.end(),
              [](const Event& a, const Event& b) { return a.at < b.at; });
    return _events;
  }

 private:
  float Bar() const { return 4 * _p.beat; }
  int Midi(int degree) const {
    const int octave = FloorDiv(degree, 7);
    return _p.key + 12 * octave + _p.scale[degree - 7 * octave];
  }
  // A MIDI note moved by octaves into [low, low + 12).
  static int Into(int midi, int low) { return low + ((midi - low) % 12 + 12) % 12; }
  void Add(float at, float length, float freq, float volume, Voice v) {
    _events.push_back({at, length, freq, volume, v});
  }

  void Pad(float at, int chord) {
    for (int n = 0; n < 3; ++n)
      Add(at, Bar() + 0.6f, Hz(Into(Midi(chord + 2 * n), _p.padLow)), 0.16f, kPad);
  }

  void AddBass(int pattern, float at, int chord, size_t barInSection) {
    const float b = _p.beat;
    const float root = Hz(Into(Midi(chord), _p.bassLow)),
                fifth = Hz(Into(Midi(chord + 4), _p.bassLow));
    switch (pattern) {
      case 0:  // root, a push into beat 2, the fifth, the root
        Add(at, 1.4f * b, root, 0.42f, kBass);
        Add(at + 1.5f * b, 0.45f * b, root, 0.3f, kBass);
        Add(at + 2 * b, 0.9f * b, fifth, 0.36f, kBass);
        Add(at + 3 * b, 0.9f * b, barInSection % 2 ? root * 2 : root, 0.34f, kBass);
        break;
      case 1:  // a pulse of eighths with the octave on the off-beats
        for (int e = 0; e < 8; ++e)
          Add(at + 0.5f * b * static_cast<float>(e), 0.45f * b, e % 2 ? root * 2 : root,
              e % 2 ? 0.22f : 0.34f, kBass);
        break;
      case 2:  // one long note
        Add(at, 3.9f * b, root, 0.4f, kBass);
        break;
      default:  // a slow step: root, then the fifth
        Add(at, 1.9f * b, root, 0.42f, kBass);
        Add(at + 2 * b, 1.9f * b, barInSection % 2 ? fifth : root, 0.36f, kBass);
        break;
    }
  }

  void Arpeggio(float at, int chord, size_t barInSection) {
    static constexpr int kUp[8] = {0, 2, 4, 7, 9, 7, 4, 2};
    static constexpr int kDown[8] = {7, 4, 2, 4, 0, 2, 4, 9};
    const int* shape = barInSection % 2 ? kDown : kUp;
    for (int e = 0; e < 8; ++e)
      Add(at + 0.5f * _p.beat * static_cast<float>(e), 1.2f * _p.beat,
          Hz(Midi(_p.leadLow + 7 + ((chord + shape[e]) % 7 + 7) % 7)), e % 4 == 0 ? 0.13f : 0.09f,
          kBell);
  }

  void AddDrums(int pattern, float at, bool lastBar) {
    if (pattern < 0) return;
    const float s = _p.beat / 4;  // a sixteenth
    // Sixteenths of a bar: x a stroke, o a softer one.
    static constexpr const char* kKicks[] = {"x.......x.......", "x.........x.....",
                                             "x.....o...x....."};
    static constexpr const char* kHats[] = {"..x...x...x...x.", "o.x.o.x.o.x.o.xo",
                                            "..o...x...o...x."};
    const char* kick = kKicks[pattern % 3];
    const char* hat = lastBar ? "..x...x...x.xxxx" : kHats[pattern % 3];
    for (int i = 0; i < 16; ++i) {
      const float t = at + s * static_cast<float>(i);
      if (kick[i] != '.') Add(t, 0.3f, 1, kick[i] == 'x' ? 0.5f : 0.3f, _p.key < 60 ? kTom : kKick);
      if (hat[i] != '.') Add(t, 0.07f, 1, hat[i] == 'x' ? 0.07f : 0.04f, kHat);
      if (pattern == 1 && i % 2 == 1) Add(t, 0.09f, 1, 0.025f, kShaker);
    }
  }

  // The melody of a section: a two-bar motif (its rhythm and its steps through the scale),
  // played again over the next chords from the nearest chord tone, then a cadence.
  void Melody(const Section& s, float firstBar) {
    if (!s.lead) return;
    // Eighths a note lasts; a negative one is a rest.
    static constexpr int kRhythms[][7] = {{2, 1, 1, 2, 2, 0},    {1, 1, 1, 1, 2, 2, 0},
                                          {3, 1, 2, 2, 0},       {-1, 1, 1, 1, 2, 2, 0},
                                          {1, 1, 2, 1, 1, 2, 0}, {2, 2, 1, 1, 2, 0}};
    static constexpr int kCadence[] = {4, 2, 2, 0};
    static constexpr int kHold[] = {8, 0};
    Dice dice{s.seed};
    const int* motif[2] = {kRhythms[dice.Below(6)], kRhythms[dice.Below(6)]};
    int steps[16];
    for (int& st : steps) {
      static constexpr int kSteps[] = {-2, -1, -1, 1, 1, 2, 0, 1, -1, 3};
      st = kSteps[dice.Below(10)];
    }
    int pitch = _p.leadLow + 4 + s.leadShift;
    const size_t bars = s.chords.size();
    for (size_t i = 0; i < bars; ++i) {
      const bool lifted = s.varied && i >= bars / 2;
      const int low = _p.leadLow + s.leadShift + (lifted ? 5 : 0);
      const int high = _p.leadHigh + s.leadShift + (lifted ? 5 : 0);
      const int* rhythm = i + 1 == bars ? kHold : i + 2 == bars ? kCadence : motif[i % 2];
      const int chord = s.chords[i];
      float t = (firstBar + static_cast<float>(i)) * Bar();
      int slot = 0, stepIndex = static_cast<int>(i % 2) * 8;
      for (int n = 0; rhythm[n] != 0; ++n) {
        const int eighths = std::abs(rhythm[n]);
        const float length = static_cast<float>(eighths) * 0.5f * _p.beat;
        if (rhythm[n] > 0) {
          if (n > 0) pitch += steps[stepIndex++ % 16];
          // On the strong beats the melody sits on a tone of the chord.
          if (slot % 4 == 0) pitch = NearestChordTone(pitch, chord);
          while (pitch > high) pitch -= 2;
          while (pitch < low) pitch += 2;
          if (slot % 4 == 0) pitch = NearestChordTone(pitch, chord);
          // The varied theme turns its longer notes into a quick neighbour and back.
          if (s.varied && eighths >= 2 && (n + static_cast<int>(i)) % 3 == 0) {
            const float q = 0.25f * _p.beat;
            Add(t, q * 0.95f, Hz(Midi(pitch + 1)), 0.22f, kLead);
            Add(t + q, length - q, Hz(Midi(pitch)), 0.3f, kLead);
          } else {
            Add(t, length * 0.95f, Hz(Midi(pitch)), n == 0 ? 0.34f : 0.28f, kLead);
          }
        }
        t += length;
        slot += eighths;
      }
    }
  }

  static int NearestChordTone(int degree, int chord) {
    int best = degree, bestDistance = 99;
    for (int d = degree - 3; d <= degree + 3; ++d) {
      const int rel = ((d - chord) % 7 + 7) % 7;
      if ((rel == 0 || rel == 2 || rel == 4) && std::abs(d - degree) < bestDistance) {
        best = d;
        bestDistance = std::abs(d - degree);
      }
    }
    return best;
  }

  const Piece& _p;
  std::vector<Event> _events;
};

Piece Heaven() {
  Piece p{60, kMajor, 60.0f / 96, 55, 36, 7, 16, {}, {}};
  // I V vi IV, twice; then vi IV I V and ii V; a bridge; the theme with ii V I V to lead home.
  p.sections = {
      {{0, 4, 5, 3, 0, 4, 3, 4}, 11, 0, true, false, 0, 0, false},
      {{5, 3, 0, 4, 5, 3, 1, 4}, 29, 2, true, true, 1, 1, false},
      {{3, 4, 2, 5}, 7, 0, false, true, 2, -1, false},
      {{0, 4, 5, 3, 1, 4, 0, 4}, 11, 0, true, false, 0, 2, true},
  };
  p.voices[kPad] = {synth::Saw(4, 1.8f), {0.35f, 0, 0.7f}};
  p.voices[kBass] = {{{1, 1}, {2, 0.35f}, {3, 0.12f, 0.3f}}, {0.01f, 0.9f, 0.06f}};
  p.voices[kLead] = {{{1, 1}, {2, 0.45f, 0.35f}, {3, 0.22f, 0.2f}, {4, 0.1f, 0.12f}},
                     {0.012f, 0.7f, 0.08f}};
  p.voices[kBell] = {{{1, 1}, {2.76f, 0.3f, 0.25f}, {5.4f, 0.12f, 0.1f}}, {0.003f, 0.45f, 0.1f}};
  p.voices[kKick] = {{{1, 1}, {2, 0.2f, 0.04f}}, {0.002f, 0.09f, 0.03f}};
  return p;
}

Piece Hell() {
  Piece p{57, kHarmonicMinor, 60.0f / 80, 50, 33, 0, 9, {}, {}};
  // i VI iv V over a slow pulse; iv i V i; a low bridge; the theme lifted, V leading home.
  p.sections = {
      {{0, 0, 5, 4, 0, 0, 3, 4}, 5, 0, true, false, 3, 0, false},
      {{3, 0, 4, 0, 3, 5, 4, 4}, 17, 2, true, false, 0, 2, false},
      {{5, 3, 4, 4}, 3, 0, false, true, 2, -1, false},
      {{0, 5, 3, 4}, 5, 0, true, false, 3, 0, true},
  };
  p.voices[kPad] = {{{1, 1}, {2, 0.12f}, {3, 0.25f}, {5, 0.08f}}, {0.6f, 0, 1.0f}};
  p.voices[kBass] = {{{1, 1}, {2, 0.5f}, {3, 0.28f, 0.5f}, {4, 0.1f, 0.3f}}, {0.015f, 1.2f, 0.08f}};
  p.voices[kLead] = {{{1, 1}, {3, 0.38f, 0.6f}, {5, 0.18f, 0.4f}, {7, 0.08f, 0.25f}},
                     {0.03f, 0.9f, 0.1f, 5, 0.005f}};
  p.voices[kBell] = {{{1, 1}, {2.76f, 0.3f, 0.3f}}, {0.004f, 0.6f, 0.1f}};
  p.voices[kTom] = {{{1, 1}, {1.5f, 0.25f, 0.05f}}, {0.002f, 0.14f, 0.05f}};
  return p;
}

Piece Of(MusicSide side) { return side == MusicSide::Heaven ? Heaven() : Hell(); }

float Length(const Piece& p) {
  size_t bars = 0;
  for (const Section& s : p.sections) bars += s.chords.size();
  return static_cast<float>(bars) * 4 * p.beat;
}

// Makes a piece a share of its events a step, mixing the notes on a window just longer than the
// longest note and handing on every sample no note still to come can reach. The samples are
// kept as 16-bit at a scale of their own for each short block (the block's peak at full
// scale), so the piece never lies whole in floats: when every note is in, a gain for each
// block is worked out from those peaks, and the samples are turned to their final scale in
// place, a share a step. Each step is well under a millisecond.
class MusicMaker final : public platform::ClipMaker {
 public:
  explicit MusicMaker(MusicSide side)
      : _piece(Of(side)),
        _events(Composer(_piece).Compose()),
        _size(static_cast<size_t>(Length(_piece) * static_cast<float>(synth::kRate))) {
    size_t longest = 0, past = 0;
    for (const Event& e : _events) {
      const size_t n = Samples(e);
      longest = std::max(longest, n);
      past = std::max(past, Start(e) + n);
    }
    // Whatever rings past the end sounds at the start: the start waits for it until the end.
    // It is whole blocks long, so that every block is handed on in one go, in order.
    const size_t over = past > _size ? past - _size : 0;
    _head.assign(std::min(_size, (over + kGainBlock - 1) / kGainBlock * kGainBlock), 0.0f);
    _window.assign(longest + 1, 0.0f);
    _note.emplace(static_cast<float>(longest + 1) / static_cast<float>(synth::kRate));
    const size_t blocks = (_size + kGainBlock - 1) / kGainBlock;
    _blockPeaks.assign(blocks, 0.0f);
    _blockScales.assign(blocks, 0.0f);
  }

  bool Step(platform::SoundClip& clip) override {
    constexpr size_t kWork = 250000;   // partial-samples a step
    constexpr size_t kBlock = 200000;  // samples turned to their final scale a step
    if (clip.samples.size() != _size) {
      clip.sampleRate = synth::kRate;
      clip.samples.assign(_size, 0);
    }
    if (_next < _events.size()) {
      for (size_t work = 0; work < kWork && _next < _events.size(); ++_next) {
        const Event& e = _events[_next];
        Pass(std::max(_reached, _head.size()), std::min(Start(e), _size), clip);
        work += Render(e);
      }
      if (_next < _events.size()) return false;
      Pass(std::max(_reached, _head.size()), _size, clip);
      Pass(0, _head.size(), clip);
      std::vector<float>().swap(_window);
      std::vector<float>().swap(_head);
      _note.reset();
      Gains();
      return false;
    }
    const size_t end = std::min(_size, _scaled + kBlock);
    for (; _scaled < end; ++_scaled) {
      const float x =
          static_cast<float>(clip.samples[_scaled]) * _blockScales[_scaled / kGainBlock];
      clip.samples[_scaled] = Sample(_scaled, x);
    }
    return _scaled == _size;
  }

 private:
  static size_t Start(const Event& e) {
    return static_cast<size_t>(std::max(0.0f, e.at) * static_cast<float>(synth::kRate));
  }
  static size_t Samples(const Event& e) {
    // Kicks and toms ring a fixed time, whatever their event's length.
    const float seconds = e.voice == kKick ? 0.28f : e.voice == kTom ? 0.3f : e.length;
    return static_cast<size_t>(seconds * static_cast<float>(synth::kRate));
  }

  // Hands on the samples from `from` to `to` (positions in the piece), which no note still to
  // come reaches, and clears their place in the window for the notes after them. A block is
  // stored once its last sample is in.
  void Pass(size_t from, size_t to, platform::SoundClip& clip) {
    for (size_t i = from; i < to; ++i) {
      float& at = i < _head.size() ? _head[i] : _window[i % _window.size()];
      _block[i % kGainBlock] = at;
      at = 0;
      if (i % kGainBlock == kGainBlock - 1 || i + 1 == _size) Store(i / kGainBlock, clip);
    }
    if (to > from && from >= _head.size()) _reached = to;
  }

  void Store(size_t b, platform::SoundClip& clip) {
    const size_t first = b * kGainBlock, n = std::min(kGainBlock, _size - first);
    float peak = 0;
    for (size_t k = 0; k < n; ++k) peak = std::max(peak, std::abs(_block[k]));
    _blockPeaks[b] = peak;
    const float scale = peak > 0 ? peak / 32767.0f : 1.0f;
    _blockScales[b] = scale;
    for (size_t k = 0; k < n; ++k)
      clip.samples[first + k] = static_cast<int16_t>(std::lrint(_block[k] / scale));
  }

  // A note, rendered on its own tape, added where it sounds in the piece.
  size_t Render(const Event& e) {
    synth::Tape& note = *_note;
    const size_t work = Play(note, e);
    const size_t start = Start(e), count = std::min(Samples(e), note.Size());
    float* s = note.Data();
    for (size_t k = 0; k < count; ++k) {
      size_t i = start + k;
      if (i >= _size) i -= _size;
      (i < _head.size() ? _head[i] : _window[i % _window.size()]) += s[k];
      s[k] = 0;
    }
    return work;
  }

  size_t Play(synth::Tape& tape, const Event& e) const {
    const Instrument& in = _piece.voices[e.voice];
    switch (e.voice) {
      case kKick: return tape.Tone(0, 0.28f, 110, 46, in.timbre, e.volume, in.env);
      case kTom: return tape.Tone(0, 0.3f, 96, 62, in.timbre, e.volume, in.env);
      case kHat:
        tape.Noise(0, e.length, Filter::High, 7000, 6000, 0.8f, e.volume, {0.001f, 0.025f, 0.02f});
        return 2 * Samples(e);
      case kShaker:
        tape.Noise(0, e.length, Filter::Band, 5200, 4800, 1.2f, e.volume, {0.03f, 0, 0.05f});
        return 2 * Samples(e);
      default: {
        // Chords and the bass hold their vibrato; of the melody and the bells only long notes
        // sing with one.
        Envelope env = in.env;
        if (e.voice != kPad && e.voice != kBass && e.length < 2 * _piece.beat) env.vibratoDepth = 0;
        return tape.Tone(0, e.length, e.freq, e.freq, in.timbre, e.volume, env);
      }
    }
  }

  // A gain for each block that holds the few loudest coincidences (a kick under a high note)
  // down to the threshold, eased in ahead of them and out after, around the loop: a limiter,
  // so the piece sits denser under its peak and leaves the effects room.
  void Gains() {
    const size_t blocks = _blockPeaks.size();
    const float peak = *std::max_element(_blockPeaks.begin(), _blockPeaks.end());
    const float threshold = 0.5f * peak;
    _gains.assign(blocks, 1.0f);
    for (size_t b = 0; b < blocks; ++b) {
      if (_blockPeaks[b] <= threshold) continue;
      const float g = threshold / _blockPeaks[b];
      for (int d = -kEase; d <= kEase; ++d) {
        const size_t at = (b + blocks + static_cast<size_t>(d + static_cast<int>(blocks))) % blocks;
        const float eased = g + (1 - g) * static_cast<float>(std::abs(d)) / (kEase + 1);
        _gains[at] = std::min(_gains[at], eased);
      }
    }
    _scale = 0.9f * 32767.0f / std::max(threshold, 1e-6f);
  }

  int16_t Sample(size_t i, float x) const {
    // The gain moves linearly from one block's middle to the next's.
    const size_t blocks = _gains.size();
    const float at = (static_cast<float>(i) + 0.5f) / kGainBlock - 0.5f;
    const float f = at - std::floor(at);
    const size_t b0 = (static_cast<size_t>(std::floor(at) + static_cast<float>(blocks))) % blocks;
    const float g = _gains[b0] + (_gains[(b0 + 1) % blocks] - _gains[b0]) * f;
    return static_cast<int16_t>(std::lrint(std::clamp(x * g * _scale, -32767.0f, 32767.0f)));
  }

  static constexpr size_t kGainBlock = 256;  // samples, about 12 ms
  static constexpr int kEase = 4;            // blocks the limiter eases over on each side
  Piece _piece;
  std::vector<Event> _events;
  size_t _size;                      // samples of the piece
  std::vector<float> _head;          // the piece's first samples, which the end's notes ring into
  std::vector<float> _window;        // the rest, by position modulo its length
  std::optional<synth::Tape> _note;  // one note at a time
  std::array<float, kGainBlock> _block{};                // the block being handed on
  size_t _next = 0;                                      // the next event to render
  size_t _reached = 0;                                   // samples past the head handed on so far
  size_t _scaled = 0;                                    // samples turned to their final scale
  std::vector<float> _blockPeaks, _blockScales, _gains;  // by block
  float _scale = 0;
};

}  // namespace

float MusicSeconds(MusicSide side) { return Length(Of(side)); }

std::unique_ptr<platform::ClipMaker> MakeMusic(MusicSide side) {
  return std::make_unique<MusicMaker>(side);
}

}  // namespace Zundral::content
