#pragma once
// Pointer (single touch or mouse) and keyboard state for the game, fed by a front end. The
// front end queues what happened since the last frame at any time; at the start of each frame
// the queued events are latched into that frame's state, which stays fixed for the whole
// frame. Nothing here allocates: the queue is folded into a few flags as events arrive.
#include <cstdint>

#include "engine/core/MathUtil.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EngineSystem.h"

namespace platform {

/// Keys the game reads (a phone's back button arrives as Escape).
enum class Key : uint8_t {
  A,
  D,
  S,
  W,
  Left,
  Right,
  Up,
  Down,
  Escape,
  Space,
  Return,
  Backspace,
  Count
};

class Input : public EngineSystem {
 public:
  explicit Input(Engine& /*engine*/) {}
  /// This engine's input, created on first use.
  static Input& Of(Engine& engine) { return engine.System<Input>(); }

  // --- front end side; positions in pixels from the bottom-left corner of the screen ---
  void QueuePointerDown(Vec2 pixel);
  void QueuePointerUp(Vec2 pixel);
  void QueuePointerMove(Vec2 pixel);
  void QueueKeyDown(Key key);
  void QueueKeyUp(Key key);

  // --- game side: this frame's latched state ---
  /// The pointer went down during this frame.
  bool GetPointerDown() const { return _down; }
  /// The pointer went up during this frame.
  bool GetPointerUp() const { return _up; }
  /// The pointer is held after this frame's events.
  bool GetPointer() const { return _held; }
  /// Latest pointer position in pixels (bottom-left origin).
  Vec2 PointerPosition() const { return _position; }
  /// Pointer movement in pixels since the previous frame.
  Vec2 PointerDelta() const { return _delta; }
  /// The key went down during this frame.
  bool GetKeyDown(Key key) const { return (_keysDown & Bit(key)) != 0; }
  /// The key went up during this frame.
  bool GetKeyUp(Key key) const { return (_keysUp & Bit(key)) != 0; }
  /// The key is held after this frame's events (until a QueueKeyUp).
  bool GetKey(Key key) const { return (_keysHeld & Bit(key)) != 0; }

  void OnFrameBegin() override;

 private:
  static uint32_t Bit(Key key) { return 1u << static_cast<unsigned>(key); }
  static_assert(static_cast<int>(Key::Count) <= 32);

  // Folded queue since the last latch.
  bool _qDown = false, _qUp = false, _qHeld = false;
  Vec2 _qPosition{0};
  uint32_t _qKeysDown = 0, _qKeysUp = 0, _qKeysHeld = 0;

  // Latched for this frame.
  bool _down = false, _up = false, _held = false;
  Vec2 _position{0}, _delta{0};
  uint32_t _keysDown = 0, _keysUp = 0, _keysHeld = 0;
};

}  // namespace platform
