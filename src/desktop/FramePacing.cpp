/*
 * Works out how long a frame should last and gathers per-part timings, which Add accumulates,
 * EndFrame counts by frame and Report prints.
 */
#include "desktop/FramePacing.h"

#include <algorithm>
#include <cstdio>

namespace soulroad::desktop {

// V-sync wins over the target rate: two blanks at 60 Hz give 33.3 ms even if the target is 120. An
// unknown refresh rate counts as 60.
double FrameBudgetSeconds(int targetFrameRate, int vSyncCount, int refreshRate) {
  double refresh = refreshRate > 0 ? refreshRate : 60.0;
  if (vSyncCount > 0) return vSyncCount / refresh;
  if (targetFrameRate > 0) return 1.0 / targetFrameRate;
  return 1.0 / refresh;
}

void FrameTimes::Add(Part part, Clock::duration d) {
  double ms = std::chrono::duration<double, std::milli>(d).count();
  _totalMs[part] += ms;
  _maxMs[part] = std::max(_maxMs[part], ms);
}

void FrameTimes::EndFrame(Clock::time_point frameStart) {
  // Only the first frame's start is kept, so the rate spans the whole run.
  if (_frames == 0) _firstStart = frameStart;
  _lastEnd = Clock::now();
  ++_frames;
}

double FrameTimes::FramesPerSecond() const {
  double seconds = std::chrono::duration<double>(_lastEnd - _firstStart).count();
  return _frames > 0 && seconds > 0 ? static_cast<double>(_frames) / seconds : 0.0;
}

// Divides by closed frames, not by calls to Add, so several times added in one frame count
// together here, while MaxMs keeps the largest single one.
double FrameTimes::MeanMs(Part part) const {
  return _frames > 0 ? _totalMs[part] / static_cast<double>(_frames) : 0.0;
}

double FrameTimes::MaxMs(Part part) const { return _maxMs[part]; }

std::string FrameTimes::Report() const {
  static constexpr const char* kNames[kPartCount] = {"game logic (Step)", "drawing (Render)",
                                                     "present (swap)"};
  char rate[64];
  std::snprintf(rate, sizeof rate, "frames per second: %.1f\n", FramesPerSecond());
  std::string out = "frames: " + std::to_string(_frames) + "\n" + rate;
  for (int p = 0; p < kPartCount; ++p) {
    char line[128];
    std::snprintf(line, sizeof line, "%-18s mean %7.3f ms  max %7.3f ms\n", kNames[p],
                  MeanMs(static_cast<Part>(p)), MaxMs(static_cast<Part>(p)));
    out += line;
  }
  return out;
}

}  // namespace soulroad::desktop
