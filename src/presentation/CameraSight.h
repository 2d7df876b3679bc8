#pragma once
// What the camera sees of an object: whether its drawn body lies wholly in the view, where it
// shows on the screen, and the first drawn thing (a mesh part, or a picture in a world-space
// canvas such as a gate's label plate) that stands between the camera and it. Asked by the
// state dump and by tests; nothing in a frame of play calls it.
#include "engine/core/MathUtil.h"

namespace platform {
class Camera;
class Engine;
class SceneObject;
}  // namespace platform

namespace Zundral {

struct CameraSight {
  /// Every corner of the body's box is inside the view (in front of the camera, on screen).
  bool inView = false;
  /// The box's bounds on the screen as fractions, from the top-left: left, top, right, bottom.
  platform::Vec4 onScreen{0};
  /// The first thing drawn between the camera and the body's centre, or nullptr.
  const platform::SceneObject* blockedBy = nullptr;
};

/// World box of everything `root` draws now (its visible mesh parts); false when it draws none.
bool DrawnBounds(const platform::SceneObject& root, platform::Vec3& lo, platform::Vec3& hi);

/// What `cam` sees of `target` (its drawn box; the object's own hierarchy and `alsoIgnore`'s,
/// which may be null, never count as standing between).
CameraSight SightOf(const platform::Camera& cam, const platform::SceneObject& target,
                    const platform::SceneObject* alsoIgnore);

/// The first thing drawn on the segment from `from` to `to`, leaving out the hierarchies of
/// `ignore` and `alsoIgnore` (either may be null), or nullptr. Faded things (alpha under 0.05)
/// and the road and ground beneath do not count.
const platform::SceneObject* FirstDrawnBetween(platform::Engine& e, platform::Vec3 from,
                                               platform::Vec3 to,
                                               const platform::SceneObject* ignore,
                                               const platform::SceneObject* alsoIgnore);

}  // namespace Zundral
