#include "engine/time/RoutineScheduler.h"

#include <algorithm>

namespace platform {
namespace {
// Frame times are floats summed into doubles; forgive the rounding so that 30 frames of 1/60 s
// complete a half-second wait.
constexpr double kWaitEpsilon = 1e-6;

template <class Wait>
bool IsDue(const Wait& p, const Time& t) {
  if (t.frameCount <= p.suspendFrame) return false;  // never resume in the frame that waited
  switch (p.wait) {
    case Routine::WaitKind::Scaled: return t.time + kWaitEpsilon >= p.wakeAt;
    case Routine::WaitKind::Unscaled: return t.unscaledTime + kWaitEpsilon >= p.wakeAt;
    case Routine::WaitKind::Frame:
    case Routine::WaitKind::None: return true;
  }
  return true;
}
}  // namespace

RoutineHandle RoutineScheduler::Start(LifeId owner, Routine routine, const Time& time) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  h.promise().clock = &time;
  uint32_t id = _nextId++;
  if (_nextId == 0) _nextId = 1;
  _entries.push_back(Entry{h, owner, 0, 0, id, Routine::WaitKind::None, false, false});
  Resume(_entries.size() - 1, time);
  return {id};
}

void RoutineScheduler::Resume(size_t index, const Time& time) {
  {
    Entry& e = _entries[index];
    LifeId self = e.handle.promise().self;
    if (!self.IsNone() && !LifetimeTable::IsAlive(self)) {
      Kill(e);
      return;
    }
    e.running = true;
    ++_tickDepth;
  }
  // Resuming may start routines (growing _entries), so re-read the entry afterwards.
  Routine::Handle h = _entries[index].handle;
  h.resume();
  --_tickDepth;
  Entry& e = _entries[index];
  e.running = false;
  if (e.dead || h.done()) {
    e.dead = false;  // let Kill release the frame now that it is no longer running
    Kill(e);
    return;
  }
  auto& p = e.handle.promise();
  p.suspendFrame = time.frameCount;
  e.wait = p.wait;
  e.wakeAt = p.wakeAt;
  e.suspendFrame = p.suspendFrame;
}

void RoutineScheduler::Kill(Entry& e) {
  if (e.running) {
    e.dead = true;  // destroyed once its resume returns
    return;
  }
  if (e.handle) {
    e.handle.destroy();
    e.handle = {};
  }
  e.dead = true;
  _needsCompact = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (handle.IsNone()) return;
  for (auto& e : _entries)
    if (e.id == handle.id && e.handle) Kill(e);
  if (_tickDepth == 0) Compact();
}

void RoutineScheduler::StopOwnedBy(LifeId owner) {
  for (auto& e : _entries)
    if (e.owner == owner && e.handle) Kill(e);
  if (_tickDepth == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (handle.IsNone()) return false;
  for (auto& e : _entries)
    if (e.id == handle.id) return e.handle && !e.dead;
  return false;
}

void RoutineScheduler::Tick(const Time& time) {
  ++_tickDepth;
  size_t n = _entries.size();  // routines started during this tick wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    Entry& e = _entries[i];
    if (!e.handle || e.dead) continue;
    if (!LifetimeTable::IsAlive(e.owner)) {
      Kill(e);
      continue;
    }
    if (!IsDue(e, time)) continue;
    Resume(i, time);
  }
  --_tickDepth;
  if (_tickDepth == 0) Compact();
}

size_t RoutineScheduler::Count() const {
  size_t n = 0;
  for (auto& e : _entries)
    if (e.handle && !e.dead) ++n;
  return n;
}

void RoutineScheduler::Compact() {
  if (!_needsCompact) return;
  _needsCompact = false;
  _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                [](const Entry& e) { return !e.handle && !e.running; }),
                 _entries.end());
}

void RoutineScheduler::Clear() {
  for (auto& e : _entries)
    if (e.handle && !e.running) {
      e.handle.destroy();
      e.handle = {};
    }
  _entries.clear();
}

}  // namespace platform
