#include "engine/time/Routine.h"

#include "engine/scene/Engine.h"

namespace platform {

void Routine::Awaiter::await_suspend(Handle h) const noexcept {
  auto& p = h.promise();
  // The clock of the engine running the routine, not the current one: another engine may be
  // stepping while this one waits.
  const Time& t = p.clock ? *p.clock : Engine::Current().GetTime();
  p.wait = kind;
  p.suspendFrame = t.frameCount;
  switch (kind) {
    case WaitKind::Scaled: p.wakeAt = t.time + seconds; break;
    case WaitKind::Unscaled: p.wakeAt = t.unscaledTime + seconds; break;
    default: p.wakeAt = 0; break;
  }
}

}  // namespace platform
