// The game's sounds as made at start-up, measured: the music runs over a minute before it
// repeats and wraps without a dip, it sits under every effect, no two effects are heard alike,
// and the oscillators fold nothing back below the rate's limit. Loudness is measured with
// libebur128 (EBU R128 / ITU-R BS.1770).
#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <string>
#include <vector>

#include "content/Music.h"
#include "content/SoundBank.h"
#include "content/Synth.h"
#include "presentation/GameSounds.h"

using namespace platform;
using namespace Zundral;

namespace {

// A sound service that keeps every clip it is given, as a device would.
class KeptSound final : public Sound {
 public:
  explicit KeptSound(const Time& clock) : Sound(clock) {}
  bool PlaysSamples() const override { return true; }
  std::map<std::string, SoundClip> clips;

 protected:
  void OnLoaded(int clip, const SoundClip& samples) override { clips[ClipName(clip)] = samples; }
};

// Every sound, made as the game makes them (the music over its steps), and their volumes.
struct Bank {
  Time clock;
  KeptSound sound{clock};
  Bank() {
    content::LoadGameSounds(sound);
    while (sound.Making()) sound.Tick(1.0f / 60);
  }
};
const Bank& TheBank() {
  static const Bank bank;
  return bank;
}

std::vector<float> Floats(const SoundClip& clip, float gain = 1) {
  std::vector<float> out(clip.samples.size());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = gain * static_cast<float>(clip.samples[i]) / 32768;
  return out;
}

// The loudest loudness of `samples` over a window of their own length (from 100 to 400 ms, the
// momentary one), or the integrated loudness of the whole; LUFS.
double Loudness(const std::vector<float>& samples, bool integrated) {
  ebur128_state* st = ebur128_init(1, content::synth::kRate, EBUR128_MODE_M | EBUR128_MODE_I);
  std::vector<float> padded = samples;
  padded.resize(samples.size() + content::synth::kRate / 2, 0.0f);
  const auto windowMs = static_cast<unsigned long>(std::clamp(
      1000.0 * static_cast<double>(samples.size()) / content::synth::kRate, 100.0, 400.0));
  double most = -200;
  const size_t hop = content::synth::kRate / 100;
  for (size_t at = 0; at < padded.size(); at += hop) {
    ebur128_add_frames_float(st, padded.data() + at, std::min(hop, padded.size() - at));
    double m = -200;
    if (ebur128_loudness_window(st, windowMs, &m) == EBUR128_SUCCESS && m > most) most = m;
  }
  double whole = -200;
  ebur128_loudness_global(st, &whole);
  ebur128_destroy(&st);
  return integrated ? whole : most;
}

double Rms(const std::vector<float>& s, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; ++i) sum += double{s[i % s.size()]} * s[i % s.size()];
  return std::sqrt(sum / static_cast<double>(count));
}

// The power spectrum of `n` (a power of two) samples from `from`, under a Hann window.
std::vector<double> Spectrum(const std::vector<float>& s, size_t from, size_t n) {
  std::vector<std::complex<double>> a(n);
  for (size_t i = 0; i < n; ++i) {
    const double w =
        0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n));
    a[i] = from + i < s.size() ? w * s[from + i] : 0.0;
  }
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> t = 1;
      for (size_t k = 0; k < len / 2; ++k, t *= w) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * t;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  std::vector<double> power(n / 2);
  for (size_t i = 0; i < n / 2; ++i) power[i] = std::norm(a[i]);
  return power;
}

TEST(SoundBankTest, EachSideMusicRunsOverAMinuteAndWrapsWithoutADip) {
  for (const char* name : {GameSounds::kMusicHeaven, GameSounds::kMusicHell}) {
    SCOPED_TRACE(name);
    const SoundClip& clip = TheBank().sound.clips.at(name);
    ASSERT_GE(clip.sampleRate, 22050);
    const double seconds = static_cast<double>(clip.samples.size()) / clip.sampleRate;
    EXPECT_GE(seconds, 60.0) << "before it repeats";
    EXPECT_NEAR(seconds,
                content::MusicSeconds(std::string(name) == GameSounds::kMusicHeaven
                                          ? content::MusicSide::Heaven
                                          : content::MusicSide::Hell),
                0.01);
    // The last and the first 160 ms are as loud as the piece is (within 10 dB), and the
    // wrap's sample step is no jump: the loop plays on through its seam.
    const std::vector<float> s = Floats(clip);
    const size_t window = static_cast<size_t>(0.16 * clip.sampleRate);
    const double level = Rms(s, 0, s.size());
    EXPECT_GT(Rms(s, s.size() - window, window), level / 3.2);
    EXPECT_GT(Rms(s, 0, window), level / 3.2);
    EXPECT_LT(std::abs(s.front() - s.back()), 0.05f);
  }
}

TEST(SoundBankTest, TheMusicSitsUnderEveryEffectAndTheLightSoundsStandClear) {
  const Bank& bank = TheBank();
  const auto volume = [&](const char* name) { return bank.sound.Volume(name); };
  double music = -200;
  for (const char* name : {GameSounds::kMusicHeaven, GameSounds::kMusicHell})
    music = std::max(music, Loudness(Floats(bank.sound.clips.at(name), volume(name)), true));
  for (const auto& [name, clip] : bank.sound.clips) {
    if (name.rfind("music_", 0) == 0) continue;
    SCOPED_TRACE(name);
    const double loud = Loudness(Floats(clip, volume(name.c_str())), false);
    const bool light =
        name == GameSounds::kCoin || name == GameSounds::kBystander || name == GameSounds::kTap;
    EXPECT_GT(loud, music + (light ? 4.5 : 1.5)) << "LUFS, against the music's " << music;
  }
}

TEST(SoundBankTest, NoTwoEffectsSoundAlike) {
  // Long-term spectra in bands a third of an octave wide from 40 Hz, compared by their
  // cosine: the same noise sweep under five sounds measured 0.98 alike.
  std::map<std::string, std::vector<double>> bands;
  for (const auto& [name, clip] : TheBank().sound.clips) {
    if (name.rfind("music_", 0) == 0) continue;
    const std::vector<float> s = Floats(clip);
    std::vector<double> b(30, 0.0);
    for (size_t at = 0; at < s.size(); at += 1024) {
      const std::vector<double> p = Spectrum(s, at, 2048);
      for (size_t i = 1; i < p.size(); ++i) {
        const double hz = static_cast<double>(i) * clip.sampleRate / 2048;
        const int band = static_cast<int>(std::floor(3 * std::log2(hz / 40)));
        if (band >= 0 && band < 30) b[static_cast<size_t>(band)] += p[i];
      }
    }
    for (double& x : b) x = std::sqrt(x);
    bands[name] = b;
  }
  for (auto a = bands.begin(); a != bands.end(); ++a)
    for (auto b = std::next(a); b != bands.end(); ++b) {
      double ab = 0, aa = 0, bb = 0;
      for (size_t i = 0; i < a->second.size(); ++i) {
        ab += a->second[i] * b->second[i];
        aa += a->second[i] * a->second[i];
        bb += b->second[i] * b->second[i];
      }
      EXPECT_LT(ab / std::sqrt(aa * bb), 0.95) << a->first << " and " << b->first;
    }
}

TEST(SoundBankTest, OscillatorsFoldNoPartialBackBelowTheRatesLimit) {
  // A square of 30 partials on an exact bin of the spectrum: its harmonics land on multiples
  // of that bin; a naive square's partials above the limit fold back between them.
  constexpr size_t kN = 16384, kBin = 743;  // 1000 Hz
  const float hz = static_cast<float>(kBin) * content::synth::kRate / kN;
  for (const content::synth::Timbre& timbre :
       {content::synth::Square(30), content::synth::Saw(30), content::synth::Triangle(30)}) {
    content::synth::Tape tape(1.0f);
    tape.Tone(0, 1.0f, hz, hz, timbre, 0.5f, {0.001f, 0, 0.001f});
    const std::vector<float> s(tape.Data(), tape.Data() + tape.Size());
    const std::vector<double> p = Spectrum(s, 2000, kN);
    double harmonic = 0, folded = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const size_t off = i % kBin;
      (off <= 3 || off >= kBin - 3 ? harmonic : folded) += p[i];
    }
    EXPECT_LT(10 * std::log10(folded / harmonic), -60) << "dB of folded partials";
  }
}

}  // namespace
