#pragma once
// A subsystem owned by the Engine (tweens, physics, input, animation, scene loading...). Each
// is created on first use through Engine::System<T>() and called at its phases of the frame;
// the engine core needs to know none of them.

namespace platform {

class Engine;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Start of the frame, before time advances (input latching).
  virtual void OnFrameBegin() {}
  /// Right after every system's OnFrameBegin: interface events from the latched input, so that
  /// a press on a button is handled before any component's Update sees it.
  virtual void OnInputEvents() {}
  /// Each physics step, after the components' FixedUpdate; dt is the fixed step.
  virtual void OnFixedStep(float /*dt*/) {}
  /// After Update and the routines (tweens).
  virtual void OnAfterRoutines() {}
  /// After the tweens, before LateUpdate (animation controllers).
  virtual void OnAnimate() {}
  /// After the deferred destroys (scene activation).
  virtual void OnEndOfFrame() {}
  /// A scene load is about to destroy the loaded scene's objects; nothing is destroyed yet.
  virtual void OnSceneUnloading() {}
  /// The loaded scene's objects are gone; the next scene is not built yet.
  virtual void OnSceneUnloaded() {}
  /// Before the engine destroys its objects at shutdown.
  virtual void OnShutdown() {}
};

/// Dense small index per system type, for Engine::System<T>().
class SystemTypeIndex {
 public:
  template <class T>
  static int Of() {
    static const int index = _next++;
    return index;
  }

 private:
  static inline int _next = 0;
};

}  // namespace platform
