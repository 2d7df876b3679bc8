/*
 * Checks the frame loop's bookkeeping: times measured per frame, which display calls draw, the
 * start-up report and how many frames wait on the GPU. The first three tests feed made-up times to
 * plain objects, so they neither draw nor wait. The last one issues real GL commands and therefore
 * needs the shared test context made current first. Where a table of cases is used, each row gets
 * a new object, so no row inherits another's samples or pace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FramePacing.h"
#include "desktop/FramesInFlight.h"
#include "desktop/StartupTimes.h"
#include "render/GlTestContext.h"

using namespace soulroad;
using namespace soulroad::desktop;

namespace {

// The cast cuts off whatever is finer than one tick of the clock, so a time can come back slightly
// under the value put in.
Clock::duration Ms(double ms) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

TEST(FrameTimesTest, MedianAndWorstOfAPart) {
  struct Case {
    const char* what;
    std::vector<double> ms;
    double median, worst;
  } cases[] = {
      {"one frame", {16.7}, 16.7, 16.7},
      {"an odd count with one stall", {1, 2, 3, 4, 900}, 3, 900},
      {"mostly quick", {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 40}, 0.5, 40},
      {"nothing measured", {0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    FrameTimes times;
    for (double ms : c.ms) {
      times.Add(FrameTimes::kGpuWait, Ms(ms));
      times.EndFrame(Clock::now());
    }
    // The median may be off by 3 %, about half a millisecond at 16.7 ms, but the worst by only a
    // microsecond. The added 1e-6 keeps the bound above zero where the median is 0.
    EXPECT_NEAR(times.MedianMs(FrameTimes::kGpuWait), c.median, c.median * 0.03 + 1e-6) << c.what;
    EXPECT_NEAR(times.MaxMs(FrameTimes::kGpuWait), c.worst, 1e-3) << c.what;
    EXPECT_EQ(times.MedianMs(FrameTimes::kRender), 0.0) << c.what << ": another part";
  }
}

TEST(CallPacerTest, DrawsAtTheCallsThatTheBudgetAsksFor) {
  // A browser's animation frames at 60 Hz, late and early by up to 6 ms, then a stall.
  const double jitter[] = {0, 5, -4, 6, -6, 2, -5, 4, 0, -3, 6, -2};
  struct Case {
    const char* what;
    double budgetMs;
    int drawnOf120;
  } cases[] = {
      {"the display's rate: every call", 1000.0 / 60, 120},
      {"half the display's rate: every second call", 1000.0 / 30, 60},
      {"a third of it", 1000.0 / 20, 40},
      {"a higher rate than the display's: every call still", 1000.0 / 120, 120},
  };
  for (const Case& c : cases) {
    CallPacer pacer;
    int drawn = 0;
    // Neighbouring calls lie between 4.67 ms apart (6 late, then 6 early) and 26.67 ms apart (4
    // early, then 6 late), yet the count must come out as if they were even.
    for (int i = 0; i < 120; ++i)
      drawn += pacer.Due(1000.0 + i * 1000.0 / 60 + jitter[i % 12], c.budgetMs);
    EXPECT_EQ(drawn, c.drawnOf120) << c.what;
    EXPECT_NEAR(pacer.PeriodMs(), 1000.0 / 60, 1.0) << c.what;
    // After a hidden tab's long gap the next call draws, and the ones after it keep the pace
    // instead of catching up on the frames missed.
    const double back = 1000.0 + 120 * 1000.0 / 60 + 5000;
    EXPECT_TRUE(pacer.Due(back, c.budgetMs)) << c.what;
    int after = 0;
    // These 12 calls are a tenth of the first run, so a tenth of its draws is due: 12, 6, 4 and
    // 12.
    for (int i = 1; i <= 12; ++i) after += pacer.Due(back + i * 1000.0 / 60, c.budgetMs);
    EXPECT_EQ(after, c.drawnOf120 / 10) << c.what;
  }
}

TEST(StartupTimesTest, ReportsEachStepAndWhatCameBefore) {
  StartupTimes startup;
  EXPECT_NE(startup.Report().find("no frame shown"), std::string::npos);
  startup.ms[StartupTimes::kWindow] = 30;
  startup.ms[StartupTimes::kShaders] = 5;
  startup.ms[StartupTimes::kFirstFrame] = 40;
  startup.notes[StartupTimes::kShaders] = "0 compiled, 8 from the cache";
  // The three steps add up to 75 ms, so a total of 90 leaves the 15 ms that the report must give
  // as "before".
  startup.totalMs = 90;
  EXPECT_EQ(startup.Report().find("world shown"), std::string::npos) << "no world drawn yet";
  startup.worldMs = 140;
  startup.worldFrame = 2;
  const std::string report = startup.Report();
  for (const char* line :
       {"first frame shown 90.0 ms after start", "before          15.0 ms",
        "window          30.0 ms", "shaders          5.0 ms  0 compiled, 8 from the cache",
        "first frame     40.0 ms", "world shown    140.0 ms after start, frame 2"})
    EXPECT_NE(report.find(line), std::string::npos) << line << " in\n" << report;
}

TEST(FramesInFlightTest, NoMoreThanTwoFramesAreLeftToTheGpu) {
  ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
  gltest::SharedGl().window.MakeCurrent();
  FramesInFlight inFlight;
  EXPECT_EQ(inFlight.Pending(), 0);
  for (int frame = 1; frame <= 5; ++frame) {
    // Room is made before drawing, and EndFrame then adds the new frame. With a limit of two the
    // count after each frame runs 1, 2, 2, 2, 2, so waiting may release only as many frames as it
    // must.
    inFlight.WaitForRoom();
    EXPECT_LT(inFlight.Pending(), FramesInFlight::kMaxFrames) << "frame " << frame;
    glClear(GL_COLOR_BUFFER_BIT);
    inFlight.EndFrame();
    EXPECT_EQ(inFlight.Pending(), std::min(frame, FramesInFlight::kMaxFrames)) << "frame " << frame;
  }
  inFlight.WaitForAll();
  EXPECT_EQ(inFlight.Pending(), 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
