#pragma once
// Short vibrations the game asks for on taps, wins and losses. The phone or desktop front end
// plugs in a real one; the default only records, so tests and the simulator can read them.
#include <vector>

#include "engine/time/Time.h"

namespace platform {

enum class HapticType { LightImpact, Success, Failure };

class Haptics {
 public:
  virtual ~Haptics() = default;
  /// Plays the vibration now; never blocks.
  virtual void Play(HapticType type) = 0;
};

/// Keeps every vibration asked for, in order, stamped from the clock it was given.
class RecordingHaptics final : public Haptics {
 public:
  struct Event {
    HapticType type;
    /// Time::frameCount when it was played.
    long frame;
    /// Time::unscaledTime when it was played (seconds since the engine started).
    double time;
    bool operator==(const Event&) const = default;
  };

  /// The clock must outlive this object (it is usually the engine's).
  explicit RecordingHaptics(const Time& clock);
  void Play(HapticType type) override;
  const std::vector<Event>& Events() const { return _events; }
  void Clear() { _events.clear(); }

 private:
  const Time* _clock;
  std::vector<Event> _events;
};

}  // namespace platform
