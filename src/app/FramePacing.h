#pragma once
// Frame pacing and CPU time accounting, shared by the desktop loop and the web page's.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace soulroad {

using Clock = std::chrono::steady_clock;

/// Seconds one frame should take: v-sync counts blanks of the display when on, otherwise the
/// game's target frame rate, otherwise the display's rate. The loop sleeps away what is left,
/// which also keeps a display that does not block on swap (offscreen, Xvfb) from spinning.
double FrameBudgetSeconds(int targetFrameRate, int vSyncCount, int refreshRate);

/// Paces a loop that the display calls (a browser's animation frames) down to the game's frame
/// budget. A call draws when the next frame falls due within half a call's period (the period
/// measured from the calls themselves), and frames fall due one budget apart: a budget equal
/// to the calls' period draws at every call however the calls jitter, a budget of two periods
/// at every second call, and a stall does not bring a burst of frames to catch up.
class CallPacer {
 public:
  /// Whether the call at `nowMs` draws, for frames that should take `budgetMs` each.
  bool Due(double nowMs, double budgetMs);
  /// The calls' mean period so far (a 60 Hz display's before the second call).
  double PeriodMs() const { return _periodMs; }

 private:
  double _lastCallMs = 0;
  double _dueMs = 0;
  double _periodMs = 1000.0 / 60.0;
  bool _called = false;
};

/// Running totals of CPU time per frame, split into game logic, the wait for the GPU to finish
/// the frame before last, drawing and presenting, and the frame rate over the wall time from the
/// first frame's start to the last frame's end. Medians come from a fixed histogram, so a frame
/// adds nothing to the heap however long the run.
class FrameTimes {
 public:
  enum Part { kStep, kGpuWait, kRender, kPresent, kPartCount };
  void Add(Part part, Clock::duration d);
  /// Closes a frame that began at `frameStart` and ends now.
  void EndFrame(Clock::time_point frameStart);
  long Frames() const { return _frames; }
  /// Frames per second of wall time (pacing sleeps between frames included); 0 before a frame.
  double FramesPerSecond() const;
  /// Mean milliseconds per frame of a part.
  double MeanMs(Part part) const;
  /// Median milliseconds of a part over the frames that recorded it, to within 3 %.
  double MedianMs(Part part) const;
  double MaxMs(Part part) const;
  /// One line per part, for --stats.
  std::string Report() const;

 private:
  // Bins grow by 6 % from 1 microsecond, which covers up to about 2 minutes.
  static constexpr int kBins = 320;
  static int BinOf(double ms);
  static double BinMiddleMs(int bin);

  double _totalMs[kPartCount] = {};
  double _maxMs[kPartCount] = {};
  std::array<std::array<uint32_t, kBins>, kPartCount> _histogram{};
  long _samples[kPartCount] = {};
  long _frames = 0;
  Clock::time_point _firstStart{}, _lastEnd{};
};

}  // namespace soulroad
