#pragma once
// Tweened camera moves, field-of-view changes and a shake. Moves and rotations are linear and
// take the shortest way; each move first kills only its own kind of tween, so a field-of-view
// change does not stop a move and a move does not stop a zoom. Moves and zooms run on unscaled
// time, so they finish while the game is paused; the shake is part of play and pauses with it.
#include "engine/core/MathUtil.h"

namespace platform {
class Camera;
class SceneObject;
}  // namespace platform

namespace Zundral {

class CameraExtensions {
 public:
  /// To newPos's world position and angles.
  static void TransitionCamera(platform::Camera& cam, const platform::SceneObject& newPos,
                               float duration);
  static void TransitionCamera(platform::Camera& cam, const platform::Vec3& newPos,
                               const platform::Vec3& newRot, float duration);
  /// To newPos's local position and angles, after delay seconds.
  static void TransitionCameraLocal(platform::Camera& cam, const platform::SceneObject& newPos,
                                    float duration, float delay);
  static void TransitionCameraLocal(platform::Camera& cam, const platform::Vec3& newPos,
                                    const platform::Vec3& newRot, float duration);
  /// Swings the camera to newPos's local placement, after delay seconds, along an arc round
  /// its parent's up axis through the parent's origin: the angle round that axis, the distance
  /// from it, the height and the angles relative to the arc blend together (eased), so a camera
  /// that looks at the origin keeps looking at it all the way and never cuts across it. The
  /// placement is read again every frame, so a view placed anew during the swing is still met.
  static void SwingCameraLocal(platform::Camera& cam, const platform::SceneObject& newPos,
                               float duration, float delay);
  /// Tweens the field of view (degrees), linear, after killing only the camera's own tweens.
  static void ChangeFOV(platform::Camera& cam, float newFOV, float duration);
  /// A two-way rotational kick of 0.1 s that leaves the camera exactly at rest.
  static void Shake(platform::Camera& cam, const platform::Vec3& direction, float power);
};

}  // namespace Zundral
