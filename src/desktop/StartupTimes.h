#pragma once
// Where the time from the program's start to its first frame on screen goes, for --stats.
#include <string>

#include "app/FramePacing.h"

namespace soulroad::desktop {

/// When the program started: when the kernel started the process (to within 10 ms, where it
/// can be read), else when its statics were set up.
Clock::time_point ProgramStart();

struct StartupTimes {
  enum Step { kWindow, kContext, kShaders, kRenderer, kScene, kFirstFrame, kStepCount };
  /// Milliseconds of each step: the window (with SDL's video), its GL context, building the
  /// GPU programs, the rest of the renderer's set-up, the game scene, and the first frame
  /// drawn and presented.
  double ms[kStepCount] = {};
  /// Milliseconds from the program's start until the first frame was presented.
  double totalMs = 0;
  /// Milliseconds from the start until the first frame that drew the world was finished (the
  /// first frames may show only the start-up cover), and that frame's number from 1.
  double worldMs = 0;
  int worldFrame = 0;
  /// A remark after a step's time: how the programs were built (from the cache or compiled),
  /// what the scene took on its own thread.
  std::string notes[kStepCount];
  /// The breakdown, one line a step, with what came before the window as its own line.
  std::string Report() const;
};

/// Milliseconds from `from` to now.
double MsSince(Clock::time_point from);

}  // namespace soulroad::desktop
