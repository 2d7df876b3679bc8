#include "engine/services/Input.h"

namespace platform {

// Every queued press and release counts as an edge, even a second press without a release
// between (a headless script may only ever send presses); the front end drops OS key repeats.
void Input::QueuePointerDown(Vec2 pixel) {
  _qPosition = pixel;
  _qHeld = true;
  _qDown = true;
}

void Input::QueuePointerUp(Vec2 pixel) {
  _qPosition = pixel;
  _qHeld = false;
  _qUp = true;
}

void Input::QueuePointerMove(Vec2 pixel) { _qPosition = pixel; }

void Input::QueueKeyDown(Key key) {
  if (key >= Key::Count) return;
  _qKeysHeld |= Bit(key);
  _qKeysDown |= Bit(key);
}

void Input::QueueKeyUp(Key key) {
  if (key >= Key::Count) return;
  _qKeysHeld &= ~Bit(key);
  _qKeysUp |= Bit(key);
}

void Input::OnFrameBegin() {
  _down = _qDown;
  _up = _qUp;
  _held = _qHeld;
  _delta = _qPosition - _position;
  _position = _qPosition;
  _keysDown = _qKeysDown;
  _keysUp = _qKeysUp;
  _keysHeld = _qKeysHeld;
  _qDown = _qUp = false;
  _qKeysDown = _qKeysUp = 0;
}

}  // namespace platform
