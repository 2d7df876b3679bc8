/*
 * Translates one SDL event at a time into queued pointer and key input for the game. Handle sorts
 * the event by type, converts its position with ScreenMapping or its key code with KeyFromSdl, and
 * queues the result on the Input it is given. Which press is in progress is kept between calls, so
 * events must arrive in the order SDL delivers them for downs and ups to pair.
 */
#include "desktop/SdlInput.h"

#include <SDL2/SDL.h>

namespace soulroad::desktop {

using platform::Key;
using platform::Vec2;

// The half pixel aims at the pixel's centre. With a 540x960 window and a 1080x1920 game the scale
// is 2, so (0, 0) gives (1, 1919).
Vec2 ScreenMapping::FromWindow(float x, float y) const {
  // A window size of 0 would divide by zero, so each side counts as at least 1.
  Vec2 scale = game / glm::max(window, Vec2(1));
  return {(x + 0.5f) * scale.x, (window.y - y - 0.5f) * scale.y};
}

Vec2 ScreenMapping::FromTouch(float x, float y) const { return {x * game.x, (1 - y) * game.y}; }

std::optional<Key> KeyFromSdl(int sdlKeycode) {
  switch (sdlKeycode) {
    case SDLK_a: return Key::A;
    case SDLK_d: return Key::D;
    case SDLK_s: return Key::S;
    case SDLK_w: return Key::W;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    default: return std::nullopt;
  }
}

bool SdlInput::Handle(const SDL_Event& event, const ScreenMapping& mapping,
                      platform::Input& input) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports touches as mouse clicks; the finger events below already carry them.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        return false;
      Vec2 p = mapping.FromWindow(static_cast<float>(event.button.x),
                                  static_cast<float>(event.button.y));
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      // Held and pressed, or free and released, means nothing changed.
      if (down == _mouseHeld) return false;  // a repeated press or a stray release
      _mouseHeld = down;
      if (down)
        input.QueuePointerDown(p);
      else
        input.QueuePointerUp(p);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
      input.QueuePointerMove(mapping.FromWindow(static_cast<float>(event.motion.x),
                                                static_cast<float>(event.motion.y)));
      return true;
    case SDL_FINGERDOWN:
      // A finger turned away here stays ignored until it lifts and touches again.
      if (_finger || _mouseHeld) return false;
      _finger = static_cast<long long>(event.tfinger.fingerId);
      input.QueuePointerDown(mapping.FromTouch(event.tfinger.x, event.tfinger.y));
      return true;
    case SDL_FINGERMOTION:
      // An empty _finger also compares unequal, so motion without an accepted touch stops here.
      if (_finger != static_cast<long long>(event.tfinger.fingerId)) return false;
      input.QueuePointerMove(mapping.FromTouch(event.tfinger.x, event.tfinger.y));
      return true;
    case SDL_FINGERUP:
      if (_finger != static_cast<long long>(event.tfinger.fingerId)) return false;
      _finger.reset();
      input.QueuePointerUp(mapping.FromTouch(event.tfinger.x, event.tfinger.y));
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A key held down is queued once, not again at the keyboard's repeat rate.
      if (event.key.repeat) return false;
      auto key = KeyFromSdl(event.key.keysym.sym);
      if (!key) return false;
      if (event.type == SDL_KEYDOWN)
        input.QueueKeyDown(*key);
      else
        input.QueueKeyUp(*key);
      return true;
    }
    default: return false;
  }
}

}  // namespace soulroad::desktop
