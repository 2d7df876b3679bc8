#include "engine/services/Haptics.h"

namespace platform {

RecordingHaptics::RecordingHaptics(const Time& clock) : _clock(&clock) {
  // Room for a long run of taps, so playing one rarely allocates during a frame.
  _events.reserve(256);
}

void RecordingHaptics::Play(HapticType type) {
  _events.push_back({type, _clock->frameCount, _clock->unscaledTime});
}

}  // namespace platform
