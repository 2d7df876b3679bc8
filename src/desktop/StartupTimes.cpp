#include "desktop/StartupTimes.h"

#include <cstdio>

namespace soulroad::desktop {
namespace {

// Set while the program's statics are made, which is as near its start as this code gets.
const Clock::time_point gProgramStart = Clock::now();

}  // namespace

Clock::time_point ProgramStart() { return gProgramStart; }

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
    std::snprintf(line, sizeof line, "  %-12s %7.1f ms\n", "before", totalMs - steps);
    out += line;
  }
  for (int s = 0; s < kStepCount; ++s) {
    std::snprintf(line, sizeof line, "  %-12s %7.1f ms%s%s\n", kNames[s], ms[s],
                  s == kShaders && !shaderNote.empty() ? "  " : "",
                  s == kShaders ? shaderNote.c_str() : "");
    out += line;
  }
  return out;
}

}  // namespace soulroad::desktop
