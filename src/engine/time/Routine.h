#pragma once
// Timed routines as C++20 coroutines. A routine is a function returning `Routine` that awaits
// WaitForSeconds (scaled game time), WaitForSecondsRealtime (unscaled) or NextFrame. The engine
// resumes due routines once per frame, after Update. A routine written as a member function of
// a tracked object (a component, a scene object) also ends when that object is destroyed, even
// if another component runs it: its frame is destroyed without being resumed again.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/core/Coroutine.h"
#include "engine/scene/Lifetime.h"
#include "engine/time/FramePool.h"

namespace platform {

struct Time;

/// Waits this many scaled seconds (resumes in the first frame at or past that game time).
struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};
/// Waits this many unscaled seconds, whatever the time scale.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};
/// Resumes in the next frame.
struct NextFrame {};

/// Names a started routine; empty when none. Stays valid (reads as not running) after it ends.
struct RoutineHandle {
  uint32_t id = 0;
  bool IsNone() const { return id == 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  enum class WaitKind : uint8_t { None, Scaled, Unscaled, Frame };

  struct Awaiter {
    WaitKind kind;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) const noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    long suspendFrame = 0;
    LifeId self{};
    const Time* clock = nullptr;  // the clock of the engine that runs this routine

    promise_type() = default;
    // Member-function routines receive their object first: remember it so that the routine
    // ends with it. (g++ deduces Self as a reference for the object argument: strip it.)
    template <class Self, class... Args>
    explicit promise_type(Self& owner, Args&... /*args*/) {
      if constexpr (std::is_base_of_v<Tracked, std::remove_cvref_t<Self>>)
        self = static_cast<const Tracked&>(owner).GetLifeId();
    }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }

    Awaiter await_transform(WaitForSeconds w) { return {WaitKind::Scaled, w.seconds}; }
    Awaiter await_transform(WaitForSecondsRealtime w) { return {WaitKind::Unscaled, w.seconds}; }
    Awaiter await_transform(NextFrame) { return {WaitKind::Frame, 0}; }

    static void* operator new(std::size_t size) { return FramePool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) { FramePool::Free(p, size); }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(o._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();
  }

  explicit operator bool() const { return static_cast<bool>(_handle); }
  /// Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(_handle, {}); }

 private:
  explicit Routine(Handle h) : _handle(h) {}
  Handle _handle{};
};

}  // namespace platform
