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

/// Running totals of CPU time per frame, split into game logic, drawing and presenting.
class FrameTimes {
 public:
  enum Part { kStep, kRender, kPresent, kPartCount };
  void Add(Part part, Clock::duration d);
  void EndFrame() { ++_frames; }
  long Frames() const { return _frames; }
  /// Mean milliseconds per frame of a part.
  double MeanMs(Part part) const;
  double MaxMs(Part part) const;
  /// One line per part, for --stats.
  std::string Report() const;

 private:
  double _totalMs[kPartCount] = {};
  double _maxMs[kPartCount] = {};
  long _frames = 0;
};

}  // namespace soulroad::desktop
