#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "desktop/PlayInWindow.h"
#include "render/GlTestContext.h"
#include "render/ShaderProgram.h"
#include "support/SoulroadProcess.h"
#include "support/TempDir.h"

using namespace soulroad;

namespace {

#ifdef __SANITIZE_ADDRESS__
constexpr bool kPeakTellsGrowth = false;  // freed memory is held back, so the peak only grows
#else
constexpr bool kPeakTellsGrowth = true;
#endif

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DesktopPlayTest, ALongWalkKeepsMemoryFlatAndDrawsTheSamePictureFromACachedStart) {
  ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
  const std::string dir = ::testing::TempDir() + "play_walk_" + std::to_string(getpid()) + "/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The run's programs are kept here, not in the user's cache.
  const char* cacheHome = std::getenv("XDG_CACHE_HOME");
  const std::string cacheHomeBefore = cacheHome ? cacheHome : "";
  setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  const std::string script = dir + "walk.sim";
  std::ofstream(script) << "frames 10\npress\nframes 290\n";
  RunOptions options;
  options.session.prefsInMemory = true;
  options.scriptPath = script;
  options.unpaced = true;

  // The whole game's start-up and walk: the window and its GL context (with the software
  // driver's compiled shaders), the sound device (OpenAL's null device takes 9.5 MB) and both
  // sides' music (6.3 MB), the scene, and the frames in flight. A loop that runs ahead of the
  // GPU queues frames in the driver, and memory grows with the queue; two frames in flight stay
  // well within this.
  constexpr long kMaxGrowthKb = 80 * 1024;
  std::ofstream("/proc/self/clear_refs") << "5";  // starts the peak anew from here
  const long before = StatusKb("VmRSS");
  options.screenshotPath = dir + "cold.png";
  ASSERT_EQ(PlayInWindow(options), 0);
  const long peak = StatusKb("VmHWM");
  ASSERT_GT(before, 0);
  if (kPeakTellsGrowth) {
    EXPECT_LT(peak - before, kMaxGrowthKb) << "peak " << peak << " KB, " << before << " KB before";
  }

  const int fromCache = render::BuildTotals().fromCache;
  options.screenshotPath = dir + "warm.png";
  ASSERT_EQ(PlayInWindow(options), 0);
  const std::string cold = ReadFile(dir + "cold.png"), warm = ReadFile(dir + "warm.png");
  ASSERT_FALSE(cold.empty());
  EXPECT_TRUE(cold == warm) << "the same script drew another picture";
  // Where the driver hands out program binaries, the second start loaded them.
  GLint formats = 0;
  gltest::SharedGl().window.MakeCurrent();
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  if (formats > 0) {
    EXPECT_GT(render::BuildTotals().fromCache, fromCache);
  }
  if (cacheHome)
    setenv("XDG_CACHE_HOME", cacheHomeBefore.c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
  std::filesystem::remove_all(dir);
}

// Memory stays flat over a walk: the game run three times as long, in a process of its own
// each time, holds hardly more at its peak. A frame queue without a bound, or memory kept a
// frame, would grow with the frames. Both runs hold one quality level (a slow machine would
// otherwise step the longer run to another and hold both levels' buffers at its peak), and each
// has an empty shader cache of its own: compiling the shaders peaks some 8 MB above loading
// them, and the shared cache is written by the other tests running beside this one.
TEST(DesktopPlayTest, AWalkThreeTimesAsLongHoldsHardlyMoreMemory) {
  TempDir dir;
  // Mesa's driver is unloaded before a leak check at exit could name its frames; the in-process
  // tests check the game's own memory.
  const char* asan = std::getenv("ASAN_OPTIONS");
  testsupport::ProcessSetup setup;
  long peakKb[2] = {};
  const int frames[2] = {290, 890};
  // Under the sanitizer the peak tells nothing: the short walk alone shows the run works.
  const int runs = kPeakTellsGrowth ? 2 : 1;
  for (int i = 0; i < runs; ++i) {
    const std::string script = dir.File("walk" + std::to_string(i) + ".sim");
    std::ofstream(script) << "frames 10\npress\nframes " << frames[i] << "\n";
    const std::string cache = dir.File("cache" + std::to_string(i));
    std::filesystem::create_directories(cache);
    setup.env = {std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0",
                 "XDG_CACHE_HOME=" + cache};
    const testsupport::ProcessRun run = testsupport::RunSoulroad(
        {"play", "--prefs", dir.File("prefs" + std::to_string(i) + ".db"), "--window", "540", "960",
         "--script", script, "--unpaced", "--quality", "2", "--hold-quality"},
        setup);
    ASSERT_EQ(run.status, 0) << run.err;
    peakKb[i] = run.maxRssKb;
  }
  ASSERT_GT(peakKb[0], 0);
  if (kPeakTellsGrowth) {
    EXPECT_LT(peakKb[1] - peakKb[0], 4 * 1024)
        << "peak " << peakKb[1] << " KB over 900 frames, " << peakKb[0] << " KB over 300";
  }
}

TEST(DesktopPlayTest, ScriptedPlayOfTheGameEndsWithItsPicture) {
  ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
  struct Case {
    const char* what;
    const char* script;  // nullptr: no script
    bool screenshot;
    int status;
  } cases[] = {
      {"a short walk", "wait 0.2\npress\nwait 0.3\nrelease\n", true, 0},
      {"a malformed line", "wait 0.2\njump high\n", true, 2},
      {"a picture needs a script", nullptr, true, 2},
  };
  for (const Case& c : cases) {
    const std::string dir = ::testing::TempDir();
    const std::string script = dir + "play_script.txt", png = dir + "play_shot.png";
    std::remove(png.c_str());
    RunOptions options;
    options.session.prefsInMemory = true;
    if (c.script) {
      std::ofstream(script) << c.script;
      options.scriptPath = script;
    }
    if (c.screenshot) options.screenshotPath = png;
    ASSERT_EQ(PlayInWindow(options), c.status) << c.what;
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(png.c_str(), &w, &h, &channels, 4);
    if (c.status != 0) {
      EXPECT_EQ(data, nullptr) << c.what << ": no picture after a failed start";
      stbi_image_free(data);
      continue;
    }
    ASSERT_NE(data, nullptr) << c.what;
    EXPECT_EQ(w, options.windowWidth);
    EXPECT_EQ(h, options.windowHeight);
    // A real frame of the game: sky, road, characters and the interface give many colours.
    std::set<uint32_t> colours;
    for (int i = 0; i < w * h; i += 7) {
      const stbi_uc* p = data + static_cast<size_t>(i) * 4;
      colours.insert(static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
    }
    stbi_image_free(data);
    EXPECT_GT(colours.size(), 200u) << c.what;
  }
}

}  // namespace
