#pragma once
// Turns SDL events into the engine's input: the left mouse button and the first finger on the
// screen are the one pointer (in game pixels, origin bottom-left); A, D, S, W, the arrows,
// Space, Return, Backspace and Escape (a phone's back button) are keys.
#include <optional>

#include "engine/core/MathUtil.h"
#include "engine/services/Input.h"

union SDL_Event;

namespace soulroad::desktop {

/// Window size (window coordinates, as SDL reports the mouse) and game screen size (pixels).
struct ScreenMapping {
  platform::Vec2 window{1};
  platform::Vec2 game{1};

  /// The centre of the window pixel (x, y), y down from the top, in game pixels from the
  /// bottom-left corner.
  platform::Vec2 FromWindow(float x, float y) const;
  /// A touch at normalised window coordinates (0..1, y down), in game pixels.
  platform::Vec2 FromTouch(float x, float y) const;
};

/// The game's key for an SDL key code, if it reads that key.
std::optional<platform::Key> KeyFromSdl(int sdlKeycode);

class SdlInput {
 public:
  /// Queues what the event means for the game; returns false for events it does not use.
  bool Handle(const SDL_Event& event, const ScreenMapping& mapping, platform::Input& input);
  /// Whether the pointer is held by the mouse or a finger.
  bool PointerHeld() const { return _mouseHeld || _finger.has_value(); }

 private:
  bool _mouseHeld = false;
  std::optional<long long> _finger;  // the one touch that acts as the pointer
};

}  // namespace soulroad::desktop
