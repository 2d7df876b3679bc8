#pragma once
// The one order in which the engine's systems run at every phase of a frame, whoever used them
// first. A frame (Engine::Step) goes:
//   1. frame begin     SceneManager (background loading), Input (latch the pointer)
//   2. input events    EventSystem (presses, releases and clicks on the interface)
//   3. time advances; Start for new components
//   4. fixed steps     FixedUpdate, then Physics (bodies, trigger enters), as many as are due
//   5. Start for components the physics events made; Update; the routines
//   6. after routines  TweenEngine
//   7. animate         AnimationSystem
//   8. LateUpdate; the deferred destroys
//   9. end of frame    Services (sound clock, saves retried), SceneManager (scene activation),
//                      EventSystem (canvases laid out again, the new scene's too), ObjectPool
//                      (timed despawns, by the same clock test as the destroys)
// Systems without frame hooks sit at the end. A system this list does not name (the component
// registries, helpers' own state: none has frame hooks) runs after all of these, in the order
// of its first use; a system with frame hooks belongs in the list.
#include <type_traits>

namespace platform {

class SceneManager;
class Input;
class EventSystem;
class Physics;
class TweenEngine;
class AnimationSystem;
class ObjectPool;
class Services;
class Display;
class Resources;

template <class... Systems>
struct SystemList {};

using FrameOrder = SystemList<Services, SceneManager, Input, EventSystem, Physics, TweenEngine,
                              AnimationSystem, ObjectPool, Display, Resources>;

/// The rank of a system not in FrameOrder.
inline constexpr int kUnlistedSystemRank = 1000;

namespace frame_order_detail {
template <class T, class... Systems>
constexpr int IndexOf(SystemList<Systems...>) {
  int index = 0, found = kUnlistedSystemRank;
  ((found = (found == kUnlistedSystemRank && std::is_same_v<T, Systems>) ? index : found, ++index),
   ...);
  return found;
}
}  // namespace frame_order_detail

/// Where system T runs among the others at each phase of the frame.
template <class T>
constexpr int FrameRankOf() {
  return frame_order_detail::IndexOf<T>(FrameOrder{});
}

}  // namespace platform
