#pragma once
// Vibration through SDL's rumble on the first haptic device; without one, nothing happens.
#include "engine/services/Haptics.h"

typedef struct _SDL_Haptic SDL_Haptic;

namespace soulroad::desktop {

class SdlHaptics final : public platform::Haptics {
 public:
  /// Opens the first haptic device with rumble, if there is one.
  SdlHaptics();
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;
  ~SdlHaptics() override;

  void Play(platform::HapticType type) override;
  /// Whether a device was found.
  bool HasDevice() const { return _device != nullptr; }

 private:
  SDL_Haptic* _device = nullptr;
  bool _started = false;
};

}  // namespace soulroad::desktop
