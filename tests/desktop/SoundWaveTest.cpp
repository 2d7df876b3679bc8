// What the desktop game really plays: the game runs in a window of its own process with OpenAL's
// wave backend, which writes everything mixed into a WAV file, and the file is read back.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace {

// Loudness (root mean square, full scale 1) of each `window` seconds of a WAV file, all channels
// together; 16-bit integer and 32-bit float samples.
std::vector<double> Loudness(const std::string& path, double window, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) {
    return static_cast<unsigned>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
  };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0)
    return error = "not a WAV", std::vector<double>();
  unsigned channels = 0, rate = 0, bits = 0;
  size_t data = 0, size = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    size_t chunk = u32(at + 4);
    if (std::memcmp(&b[at], "fmt ", 4) == 0) {
      channels = u16(at + 10);
      rate = u32(at + 12);
      bits = u16(at + 22);
    } else if (std::memcmp(&b[at], "data", 4) == 0) {
      data = at + 8;
      // A file still being written may say 0 or too much; what is there is what counts.
      size = std::min(chunk ? chunk : b.size(), b.size() - data);
      break;
    }
    at += 8 + chunk + (chunk & 1);
  }
  if (!data || !channels || !rate || (bits != 16 && bits != 32))
    return error = "no sample data", std::vector<double>();
  const size_t bytes = bits / 8, perWindow = static_cast<size_t>(window * rate) * channels;
  std::vector<double> out;
  double sum = 0;
  size_t count = 0;
  for (size_t at = data; at + bytes <= data + size; at += bytes) {
    double x;
    if (bits == 16) {
      x = static_cast<int16_t>(u16(at)) / 32768.0;
    } else {
      float f;
      std::memcpy(&f, &b[at], 4);
      x = f;
    }
    sum += x * x;
    if (++count == perWindow) {
      out.push_back(std::sqrt(sum / static_cast<double>(count)));
      sum = 0;
      count = 0;
    }
  }
  return out;
}

TEST(SoundWaveTest, SilentBeforeTheFirstTouchAudibleAfterAGateSilentAfterMute) {
  TempDir dir;
  const std::string wav = dir.File("out.wav"), conf = dir.File("alsoft.conf"),
                    script = dir.File("play.sim");
  std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << wav << "\n";
  // Walk through the first gate, then mute with the settings screen's switch and listen on.
  std::ofstream(script) << "wait 1\npress\nwait 7\nrelease\nwait 0.5\nclick SettingsButton\n"
                           "wait 0.3\nclick SoundButton\nwait 2.5\n";
  const std::string binary = std::string(SR_BINARY_DIR) + "/soulroad";
  std::vector<std::string> args = {binary,   "play",     "--prefs",  dir.File("prefs.db"),
                                   "--seed", "1",        "--window", "270",
                                   "480",    "--script", script};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Under the sanitizer build the game's own process runs with its leak check off: the drivers
  // it loads and unloads leave reports that name no module a suppression could match. This test
  // listens to the game; the in-process tests check its memory.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::vector<std::string> env = {"ALSOFT_CONF=" + conf, "ALSOFT_DRIVERS=wave",
                                  "SDL_VIDEODRIVER=offscreen",
                                  std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                                      ":detect_leaks=0"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ALSOFT_", 7) != 0 && std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 &&
        std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0)
      env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game's run failed";

  std::string error;
  std::vector<double> loud = Loudness(wav, 0.25, error);
  ASSERT_TRUE(error.empty()) << error;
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

}  // namespace
