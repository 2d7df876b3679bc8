// What the desktop game really plays: the game runs in a window of its own process with OpenAL's
// wave backend, which writes everything mixed into a WAV file, and the file is read back and
// measured (loudness with libebur128, EBU R128 / ITU-R BS.1770).
#include <ebur128.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace {

// The samples of a WAV file, interleaved, full scale 1 (16-bit integer or 32-bit float), with
// its channel count and rate.
struct Wave {
  std::vector<float> samples;
  unsigned channels = 0, rate = 0;
};
Wave ReadWave(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) {
    return static_cast<unsigned>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
  };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  Wave w;
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0) return error = "not a WAV", w;
  unsigned bits = 0;
  size_t data = 0, size = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    size_t chunk = u32(at + 4);
    if (std::memcmp(&b[at], "fmt ", 4) == 0) {
      w.channels = u16(at + 10);
      w.rate = u32(at + 12);
      bits = u16(at + 22);
    } else if (std::memcmp(&b[at], "data", 4) == 0) {
      data = at + 8;
      // A file still being written may say 0 or too much; what is there is what counts.
      size = std::min(chunk ? chunk : b.size(), b.size() - data);
      break;
    }
    at += 8 + chunk + (chunk & 1);
  }
  if (!data || !w.channels || !w.rate || (bits != 16 && bits != 32))
    return error = "no sample data", w;
  const size_t bytes = bits / 8;
  w.samples.reserve(size / bytes);
  for (size_t at = data; at + bytes <= data + size; at += bytes) {
    if (bits == 16) {
      w.samples.push_back(static_cast<float>(static_cast<int16_t>(u16(at)) / 32768.0));
    } else {
      float f;
      std::memcpy(&f, &b[at], 4);
      w.samples.push_back(f);
    }
  }
  return w;
}

// Loudness (root mean square, full scale 1) of each `window` seconds, all channels together.
std::vector<double> Loudness(const Wave& w, double window) {
  const size_t perWindow = static_cast<size_t>(window * w.rate) * w.channels;
  std::vector<double> out;
  double sum = 0;
  size_t count = 0;
  for (float x : w.samples) {
    sum += double{x} * x;
    if (++count == perWindow) {
      out.push_back(std::sqrt(sum / static_cast<double>(count)));
      sum = 0;
      count = 0;
    }
  }
  return out;
}

// Plays `script` in the desktop game, in a window of its own process, with OpenAL's wave
// backend writing everything mixed to `wav`; true when the game exits cleanly.
bool PlayInto(const TempDir& dir, const std::string& script, const std::string& wav) {
  const std::string conf = dir.File("alsoft.conf"), file = dir.File("play.sim");
  std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << wav << "\n";
  std::ofstream(file) << script;
  const std::string binary = SR_BINARY_DIR "/soulroad";
  std::vector<std::string> args = {binary,   "play",     "--prefs",  dir.File("prefs.db"),
                                   "--seed", "1",        "--window", "270",
                                   "480",    "--script", file};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Under the sanitizer build the game's own process runs with its leak check off: the drivers
  // it loads and unloads leave reports that name no module a suppression could match. This test
  // listens to the game; the in-process tests check its memory.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::vector<std::string> env = {
      "ALSOFT_CONF=" + conf, "ALSOFT_DRIVERS=wave", "SDL_VIDEODRIVER=offscreen",
      std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ALSOFT_", 7) != 0 && std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 &&
        std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
      env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
    return false;
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SoundWaveTest, SilentBeforeTheFirstTouchAudibleAfterAGateSilentAfterMute) {
  TempDir dir;
  const std::string wav = dir.File("out.wav");
  // Walk through the first gate, then mute with the settings screen's switch and listen on.
  ASSERT_TRUE(PlayInto(dir,
                       "wait 1\npress\nwait 7\nrelease\nwait 0.5\nclick SettingsButton\n"
                       "wait 0.3\nclick SoundButton\nwait 2.5\n",
                       wav))
      << "the game's run failed";
  std::string error;
  const Wave w = ReadWave(wav, error);
  ASSERT_TRUE(error.empty()) << error;
  std::vector<double> loud = Loudness(w, 0.25);
  ASSERT_GT(loud.size(), 30u) << "about eleven seconds were played";
  constexpr double kSilent = 1e-4, kHeard = 3e-3;
  // The device opens before the first frame; the first touch comes a second later.
  EXPECT_LT(loud[0], kSilent);
  EXPECT_LT(loud[1], kSilent);
  double most = 0;
  for (double l : loud) most = std::max(most, l);
  EXPECT_GT(most, kHeard) << "the walk, its gate and the music were heard";
  // Muted for the last two seconds and more: the end of the file is silent.
  for (size_t i = loud.size() - 6; i < loud.size(); ++i) EXPECT_LT(loud[i], kSilent) << i;
}

TEST(SoundWaveTest, AMinuteOfPlayMeasuresNearMinus16LufsWithItsTruePeakUnderMinus1Dbtp) {
  TempDir dir;
  const std::string wav = dir.File("minute.wav");
  // A minute of the first level at a run: gates, bystanders, a partner passed, the rock, the
  // souls' scene, and the music crossing from heaven to hell.
  ASSERT_TRUE(PlayInto(dir, "wait 1\npress\nwait 60\nrelease\nwait 1\n", wav))
      << "the game's run failed";
  std::string error;
  const Wave w = ReadWave(wav, error);
  ASSERT_TRUE(error.empty()) << error;
  ASSERT_GT(w.samples.size(), size_t{55} * w.rate * w.channels) << "about a minute was played";
  ebur128_state* meter = ebur128_init(w.channels, w.rate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
  ASSERT_NE(meter, nullptr);
  ASSERT_EQ(ebur128_add_frames_float(meter, w.samples.data(), w.samples.size() / w.channels),
            EBUR128_SUCCESS);
  double lufs = 0, peak = 0;
  ASSERT_EQ(ebur128_loudness_global(meter, &lufs), EBUR128_SUCCESS);
  for (unsigned c = 0; c < w.channels; ++c) {
    double p = 0;
    ASSERT_EQ(ebur128_true_peak(meter, c, &p), EBUR128_SUCCESS);
    peak = std::max(peak, p);
  }
  ebur128_destroy(&meter);
  const double dbtp = 20 * std::log10(peak);
  std::printf("the mix: %.1f LUFS integrated, true peak %.2f dBTP\n", lufs, dbtp);
  EXPECT_GE(lufs, -17.5);
  EXPECT_LE(lufs, -14.5);
  EXPECT_LT(dbtp, -1.0);
}

}  // namespace
