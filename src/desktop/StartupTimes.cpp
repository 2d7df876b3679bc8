#include "desktop/StartupTimes.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace soulroad::desktop {
namespace {

// When the kernel started this process, on the steady clock: loading the program and its
// libraries comes before any of its code runs. Linux keeps it in clock ticks since boot (to
// within 10 ms); the time of the statics stands in where it cannot be read.
Clock::time_point KernelStart(Clock::time_point fallback) {
  std::ifstream file("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The fields after the command's name, which is in parentheses and may hold spaces.
  const size_t close = stat.rfind(')');
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  if (close == std::string::npos || ticksPerSecond <= 0) return fallback;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long startTicks = 0;
  if (!(fields >> startTicks)) return fallback;
  timespec boot{}, mono{};
  if (clock_gettime(CLOCK_BOOTTIME, &boot) != 0 || clock_gettime(CLOCK_MONOTONIC, &mono) != 0)
    return fallback;
  const double bootNow =
      static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
  const double ago =
      bootNow - static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond);
  if (ago < 0 || ago > 60) return fallback;
  const Clock::time_point start = Clock::now() - std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(ago));
  return start < fallback ? start : fallback;
}

// Set while the program's statics are made, which is as near its start as this code gets.
const Clock::time_point gStaticsMade = Clock::now();

}  // namespace

Clock::time_point ProgramStart() {
  // Read once, when asked: the kernel's start time does not change, and programs that never
  // ask do not read it.
  static const Clock::time_point start = KernelStart(gStaticsMade);
  return start;
}

double MsSince(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

std::string StartupTimes::Report() const {
  static constexpr const char* kNames[kStepCount] = {"window",   "context", "shaders",
                                                     "renderer", "scene",   "first frame"};
  double steps = 0;
  for (double m : ms) steps += m;
  char line[160];
  if (totalMs <= 0) {
    std::snprintf(line, sizeof line, "start-up: no frame shown\n");
  } else {
    std::snprintf(line, sizeof line, "start-up: first frame shown %.1f ms after start\n", totalMs);
  }
  std::string out = line;
  if (totalMs > 0) {
    std::snprintf(line, sizeof line, "  %-12s %7.1f ms  loading the program, to within 10 ms\n",
                  "before", totalMs - steps);
    out += line;
  }
  for (int s = 0; s < kStepCount; ++s) {
    std::snprintf(line, sizeof line, "  %-12s %7.1f ms%s%s\n", kNames[s], ms[s],
                  notes[s].empty() ? "" : "  ", notes[s].c_str());
    out += line;
  }
  if (worldMs > 0) {
    std::snprintf(line, sizeof line, "  %-12s %7.1f ms after start, frame %d\n", "world shown",
                  worldMs, worldFrame);
    out += line;
  }
  return out;
}

}  // namespace soulroad::desktop
