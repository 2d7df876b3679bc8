/*
 * Turns browser touch, mouse, key, blur and visibility events into queued pointer and key input
 * for the engine. Free callbacks recover the WebInput from their user pointer and hand each event
 * to a method, which decides whether it belongs to the single pointer. That decision rests on
 * _finger and _mouseHeld, which are never set together: a press by one is refused while the other
 * holds. For the mouse and keys the method's result goes back to the browser as "consumed".
 */
#include "web/WebInput.h"

#include <emscripten/html5.h>

#include "web/WebCanvas.h"

namespace soulroad::web {
namespace {

using platform::Key;

// A marker value that Emscripten recognises by address, not a readable selector, so it must not be
// printed or dereferenced.
const char* const kWindow = EMSCRIPTEN_EVENT_TARGET_WINDOW;

// The pointer is the `this` given at registration, so it is valid only while the WebInput lives.
WebInput& Of(void* user) { return *static_cast<WebInput*>(user); }

// Touch events: the first changed touch that the pointer cares about. Returning true keeps the
// browser from scrolling, zooming and making mouse events of the touch.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
  WebInput& input = Of(user);
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& t = event->touches[i];
    // The list also holds fingers that did not change. If a second finger lifts while the pointer
    // finger rests, skipping the resting one keeps it from being released too.
    if (!t.isChanged) continue;
    const double x = t.targetX, y = t.targetY;
    // End and cancel share the last branch, so a touch the browser cancels also lifts the pointer.
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
      input.FingerDown(static_cast<int>(t.identifier), x, y);
    else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
      input.FingerMove(static_cast<int>(t.identifier), x, y);
    else
      input.FingerUp(static_cast<int>(t.identifier), x, y);
  }
  return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
  WebInput& input = Of(user);
  // The canvas fills the page from its top-left corner, so page and canvas points agree.
  const double x = event->clientX, y = event->clientY;
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN: return input.MouseDown(event->button, x, y);
    case EMSCRIPTEN_EVENT_MOUSEUP: return input.MouseUp(event->button, x, y);
    default: return input.MouseMove(x, y);
  }
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
  return Of(user).Key(event->key, type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat != 0);
}

EM_BOOL OnBlur(int /*type*/, const EmscriptenFocusEvent* /*event*/, void* user) {
  Of(user).Lose();
  return EM_FALSE;
}

EM_BOOL OnVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* user) {
  if (event->hidden) Of(user).Lose();
  return EM_FALSE;
}

}  // namespace

// The DOM value follows Shift and Caps Lock, so both cases give one key: pressing "w" and then
// releasing it as "W" still ends Key::W.
std::optional<Key> KeyFromDom(std::string_view key) {
  // Size counts UTF-8 bytes, so a letter outside ASCII skips the switch, matches no name below and
  // yields nullopt.
  if (key.size() == 1) {
    switch (key[0]) {
      case 'a':
      case 'A': return Key::A;
      case 'd':
      case 'D': return Key::D;
      case 's':
      case 'S': return Key::S;
      case 'w':
      case 'W': return Key::W;
      case ' ': return Key::Space;
      default: return std::nullopt;
    }
  }
  if (key == "ArrowLeft") return Key::Left;
  if (key == "ArrowRight") return Key::Right;
  if (key == "ArrowUp") return Key::Up;
  if (key == "ArrowDown") return Key::Down;
  if (key == "Escape" || key == "Esc" || key == "GoBack" || key == "BrowserBack")
    return Key::Escape;
  if (key == "Enter") return Key::Return;
  if (key == "Backspace") return Key::Backspace;
  return std::nullopt;
}

WebInput::WebInput(const WebCanvas& canvas, platform::Input& input)
    : _canvas(canvas), _input(input) {
  emscripten_set_touchstart_callback(kCanvasSelector, this, EM_FALSE, OnTouch);
  emscripten_set_touchmove_callback(kCanvasSelector, this, EM_FALSE, OnTouch);
  emscripten_set_touchend_callback(kCanvasSelector, this, EM_FALSE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvasSelector, this, EM_FALSE, OnTouch);
  // A press starts on the canvas; its move and release count wherever the mouse goes.
  emscripten_set_mousedown_callback(kCanvasSelector, this, EM_FALSE, OnMouse);
  emscripten_set_mousemove_callback(kWindow, this, EM_FALSE, OnMouse);
  emscripten_set_mouseup_callback(kWindow, this, EM_FALSE, OnMouse);
  emscripten_set_keydown_callback(kWindow, this, EM_FALSE, OnKey);
  emscripten_set_keyup_callback(kWindow, this, EM_FALSE, OnKey);
  emscripten_set_blur_callback(kWindow, this, EM_FALSE, OnBlur);
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
}

// Removes every handler registered through html5.h, not just this object's, so no callback can
// arrive with a dead `this`.
WebInput::~WebInput() { emscripten_html5_remove_all_event_listeners(); }

bool WebInput::FingerDown(int id, double x, double y) {
  // Tests whether a finger is present, not its number, so identifier 0 counts as held.
  if (_finger || _mouseHeld) return false;
  _finger = id;
  platform::Vec2 p = _canvas.FromCss(x, y);
  // The move goes first so that the press finds the pointer already at the new place, not where
  // the last touch ended.
  _input.QueuePointerMove(p);
  _input.QueuePointerDown(p);
  return true;
}

bool WebInput::FingerMove(int id, double x, double y) {
  if (_finger != id) return false;
  _input.QueuePointerMove(_canvas.FromCss(x, y));
  return true;
}

bool WebInput::FingerUp(int id, double x, double y) {
  if (_finger != id) return false;
  // A second finger still down does not take over; only a new touch start can.
  _finger.reset();
  _input.QueuePointerUp(_canvas.FromCss(x, y));
  return true;
}

bool WebInput::MouseDown(int button, double x, double y) {
  if (button != 0 || _mouseHeld || _finger) return false;
  _mouseHeld = true;
  platform::Vec2 p = _canvas.FromCss(x, y);
  _input.QueuePointerMove(p);
  _input.QueuePointerDown(p);
  return true;
}

bool WebInput::MouseMove(double x, double y) {
  if (_finger) return false;
  _input.QueuePointerMove(_canvas.FromCss(x, y));
  return false;  // the page's own use of the mouse (none today) stays possible
}

bool WebInput::MouseUp(int button, double x, double y) {
  // A release whose press began off the canvas, or was already ended by Lose, stops here.
  if (button != 0 || !_mouseHeld) return false;
  _mouseHeld = false;
  _input.QueuePointerUp(_canvas.FromCss(x, y));
  return true;
}

bool WebInput::Key(std::string_view key, bool down, bool repeat) {
  std::optional<platform::Key> k = KeyFromDom(key);
  if (!k) return false;  // the browser keeps its own keys (reload, developer tools)
  // A held key is consumed but not queued again, so the engine sees one press.
  if (repeat) return true;
  if (down)
    _input.QueueKeyDown(*k);
  else
    _input.QueueKeyUp(*k);
  return true;
}

void WebInput::Lose() {
  // Blur and hiding can both report one loss; the second finds nothing held and queues no second
  // release.
  if (!PointerHeld()) return;
  _mouseHeld = false;
  _finger.reset();
  _input.QueuePointerUp(_input.PointerPosition());
}

}  // namespace soulroad::web
