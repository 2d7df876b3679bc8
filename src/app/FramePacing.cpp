/*
 * Works out how long a frame should take, picks which of a display's calls draw, and gathers
 * timing statistics. CallPacer carries its due time and measured period from one call to the next.
 * In FrameTimes, Add files a duration under its part, EndFrame counts the frame and extends the
 * wall-time span, and the getters and Report only read those totals.
 */
#include "app/FramePacing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace soulroad {
namespace {

constexpr double kFirstBinMs = 0.001;
constexpr double kBinGrowth = 1.06;

}  // namespace

double FrameBudgetSeconds(int targetFrameRate, int vSyncCount, int refreshRate) {
  double refresh = refreshRate > 0 ? refreshRate : 60.0;
  // V-sync wins over the target rate: a count of 2 at 60 Hz gives 33.3 ms whatever the target.
  if (vSyncCount > 0) return vSyncCount / refresh;
  if (targetFrameRate > 0) return 1.0 / targetFrameRate;
  return 1.0 / refresh;
}

bool CallPacer::Due(double nowMs, double budgetMs) {
  if (!_called) {
    _called = true;
    _lastCallMs = nowMs;
    _dueMs = nowMs + budgetMs;
    return true;
  }
  // A smoothed period; a gap longer than a few frames (a hidden tab) says nothing about it.
  const double interval = nowMs - _lastCallMs;
  _lastCallMs = nowMs;
  if (interval > 0 && interval < 4 * _periodMs) _periodMs += (interval - _periodMs) * 0.1;
  // With a 16.7 ms period and a 33.3 ms budget, the call at 16.7 reaches only 25 and is skipped;
  // the one at 33.3 draws.
  if (nowMs + _periodMs / 2 < _dueMs) return false;
  // The next frame is due one budget after this one was; a loop that fell behind starts over.
  _dueMs = nowMs - _dueMs > budgetMs ? nowMs + budgetMs : _dueMs + budgetMs;
  return true;
}

int FrameTimes::BinOf(double ms) {
  // Written as a negation so that NaN, as well as zero and negative times, lands in bin 0 and
  // never reaches the logarithm.
  if (!(ms > kFirstBinMs)) return 0;
  int bin = static_cast<int>(std::log(ms / kFirstBinMs) / std::log(kBinGrowth)) + 1;
  return std::min(bin, kBins - 1);
}

double FrameTimes::BinMiddleMs(int bin) {
  if (bin == 0) return 0.0;
  // Bin b holds (first * growth^(b-1), first * growth^b]; its geometric middle.
  return kFirstBinMs * std::pow(kBinGrowth, static_cast<double>(bin) - 0.5);
}

void FrameTimes::Add(Part part, Clock::duration d) {
  double ms = std::chrono::duration<double, std::milli>(d).count();
  _totalMs[part] += ms;
  _maxMs[part] = std::max(_maxMs[part], ms);
  ++_histogram[part][static_cast<size_t>(BinOf(ms))];
  ++_samples[part];
}

void FrameTimes::EndFrame(Clock::time_point frameStart) {
  if (_frames == 0) _firstStart = frameStart;
  _lastEnd = Clock::now();
  ++_frames;
}

double FrameTimes::FramesPerSecond() const {
  double seconds = std::chrono::duration<double>(_lastEnd - _firstStart).count();
  return _frames > 0 && seconds > 0 ? static_cast<double>(_frames) / seconds : 0.0;
}

// Divides by frames, not samples: a part recorded once, at 4 ms, in two frames has a mean of 2 ms
// but a median near 4.
double FrameTimes::MeanMs(Part part) const {
  return _frames > 0 ? _totalMs[part] / static_cast<double>(_frames) : 0.0;
}

double FrameTimes::MedianMs(Part part) const {
  if (_samples[part] == 0) return 0.0;
  const long half = (_samples[part] + 1) / 2;
  long seen = 0;
  for (int b = 0; b < kBins; ++b) {
    seen += _histogram[part][static_cast<size_t>(b)];
    // The middle of a bin can lie above every sample in it, so the largest sample caps the result.
    if (seen >= half) return std::min(BinMiddleMs(b), _maxMs[part]);
  }
  return _maxMs[part];
}

double FrameTimes::MaxMs(Part part) const { return _maxMs[part]; }

std::string FrameTimes::Report() const {
  // Indexed by Part, so the order must match the enum's.
  static constexpr const char* kNames[kPartCount] = {"game logic (Step)", "GPU wait (fence)",
                                                     "drawing (Render)", "present (swap)"};
  char rate[64];
  std::snprintf(rate, sizeof rate, "frames per second: %.1f\n", FramesPerSecond());
  std::string out = "frames: " + std::to_string(_frames) + "\n" + rate;
  for (int p = 0; p < kPartCount; ++p) {
    auto part = static_cast<Part>(p);
    char line[160];
    std::snprintf(line, sizeof line, "%-18s mean %7.3f ms  median %7.3f ms  max %7.3f ms\n",
                  kNames[p], MeanMs(part), MedianMs(part), MaxMs(part));
    out += line;
  }
  return out;
}

}  // namespace soulroad
