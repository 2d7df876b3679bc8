#pragma once
// The page's input for the engine: the first finger on the canvas, or else the left mouse
// button, is the one pointer; keys come from the window, with Escape (or a browser's back key)
// as a phone's back button. Touches are taken from the page (no scrolling, zooming or mouse
// events made from them), and a pointer that the page loses (the tab hidden, the window left
// mid-press) is lifted, so the player never keeps walking on a finger that is gone.
#include <optional>
#include <string_view>

#include "engine/services/Input.h"

namespace soulroad::web {

class WebCanvas;

/// The game's key for a KeyboardEvent.key value, if it reads that key.
std::optional<platform::Key> KeyFromDom(std::string_view key);

class WebInput {
 public:
  /// Listens on the page from now on; the canvas and input must outlive this object.
  WebInput(const WebCanvas& canvas, platform::Input& input);
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;
  ~WebInput();

  bool PointerHeld() const { return _mouseHeld || _finger.has_value(); }

  // Called by the page's event callbacks; positions in CSS pixels from the canvas's corner.
  bool FingerDown(int id, double x, double y);
  bool FingerMove(int id, double x, double y);
  bool FingerUp(int id, double x, double y);
  bool MouseDown(int button, double x, double y);
  bool MouseMove(double x, double y);
  bool MouseUp(int button, double x, double y);
  bool Key(std::string_view key, bool down, bool repeat);
  /// Lifts a held pointer where it last was (the page lost it).
  void Lose();

 private:
  const WebCanvas& _canvas;
  platform::Input& _input;
  bool _mouseHeld = false;
  std::optional<int> _finger;  // the one touch that acts as the pointer
};

}  // namespace soulroad::web
