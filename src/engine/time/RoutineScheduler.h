#pragma once
// Runs the timed routines of every component. Routines are kept in start order and resumed
// once per frame when their wait is over; a routine ends with its owner component's object
// (deactivated or destroyed) and with the object whose member function it is.
#include <vector>

#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"

namespace platform {

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  ~RoutineScheduler() { Clear(); }

  /// Runs the routine up to its first wait and keeps it if it did not finish.
  RoutineHandle Start(LifeId owner, Routine routine, const Time& time);
  void Stop(RoutineHandle handle);
  /// Ends every routine whose owner is this component.
  void StopOwnedBy(LifeId owner);
  bool IsRunning(RoutineHandle handle) const;
  /// Resumes every routine whose wait is over (called once per frame, after Update).
  void Tick(const Time& time);
  /// Routines still waiting.
  size_t Count() const;
  void Clear();

 private:
  // The wait is copied out of the coroutine frame so that a frame's scan stays in this array.
  struct Entry {
    Routine::Handle handle;
    LifeId owner;
    double wakeAt;
    long suspendFrame;
    uint32_t id;
    Routine::WaitKind wait;
    bool dead;
    bool running;
  };
  void Resume(size_t index, const Time& time);
  void Kill(Entry& e);
  void Compact();

  std::vector<Entry> _entries;
  uint32_t _nextId = 1;
  bool _needsCompact = false;
  int _tickDepth = 0;
};

}  // namespace platform
