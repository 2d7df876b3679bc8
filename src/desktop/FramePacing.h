#pragma once
// Frame pacing and CPU time accounting for the desktop loop.
#include <chrono>
#include <string>

namespace soulroad::desktop {

using Clock = std::chrono::steady_clock;

/// Seconds one frame should take: v-sync counts blanks of the display when on, otherwise the
/// game's target frame rate, otherwise the display's rate. The loop sleeps away what is left,
/// which also keeps a display that does not block on swap (offscreen, Xvfb) from spinning.
double FrameBudgetSeconds(int targetFrameRate, int vSyncCount, int refreshRate);

/// Running totals of CPU time per frame, split into game logic, drawing and presenting, and the
/// frame rate over the wall time from the first frame's start to the last frame's end.
class FrameTimes {
 public:
  enum Part { kStep, kRender, kPresent, kPartCount };
  void Add(Part part, Clock::duration d);
  /// Closes a frame that began at `frameStart` and ends now.
  void EndFrame(Clock::time_point frameStart);
  long Frames() const { return _frames; }
  /// Frames per second of wall time (pacing sleeps between frames included); 0 before a frame.
  double FramesPerSecond() const;
  /// Mean milliseconds per frame of a part.
  double MeanMs(Part part) const;
  double MaxMs(Part part) const;
  /// One line per part, for --stats.
  std::string Report() const;

 private:
  double _totalMs[kPartCount] = {};
  double _maxMs[kPartCount] = {};
  long _frames = 0;
  Clock::time_point _firstStart{}, _lastEnd{};
};

}  // namespace soulroad::desktop
