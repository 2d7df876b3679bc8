/*
 * Records in the promise what a routine waits for as it suspends.
 */
#include "platform/Routine.h"

#include "platform/Engine.h"

namespace platform {

void Routine::Awaiter::await_suspend(Handle h) const noexcept {
  auto& p = h.promise();
  const Time& t = Engine::Current().GetTime();
  p.wait = kind;
  p.suspendFrame = t.frameCount;
  switch (kind) {
    // An absolute time: 0.5 seconds awaited at 2.0 gives 2.5.
    case WaitKind::Scaled: p.wakeAt = t.time + seconds; break;
    case WaitKind::Unscaled: p.wakeAt = t.unscaledTime + seconds; break;
    default: p.wakeAt = 0; break;
  }
}

}  // namespace platform
