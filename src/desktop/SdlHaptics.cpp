#include "desktop/SdlHaptics.h"

#include <SDL2/SDL.h>

namespace soulroad::desktop {

SdlHaptics::SdlHaptics() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  _started = true;
  for (int i = 0; i < SDL_NumHaptics() && !_device; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0)
      _device = h;
    else
      SDL_HapticClose(h);
    break;  // only the first device is ever used
  }
}

SdlHaptics::~SdlHaptics() {
  if (_device) SDL_HapticClose(_device);
  if (_started) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Play(platform::HapticType type) {
  if (!_device) return;
  // Strength and length as a phone's taptic patterns feel: a tick, a firm buzz, a long one.
  float strength = 0.3f;
  Uint32 ms = 20;
  switch (type) {
    case platform::HapticType::LightImpact: strength = 0.3f, ms = 20; break;
    case platform::HapticType::Success: strength = 0.6f, ms = 60; break;
    case platform::HapticType::Failure: strength = 0.9f, ms = 150; break;
  }
  SDL_HapticRumblePlay(_device, strength, ms);
}

}  // namespace soulroad::desktop
