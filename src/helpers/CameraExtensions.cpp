#include "helpers/CameraExtensions.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/TweenEngine.h"

using namespace platform;

namespace Zundral {
namespace {

// The camera's moves between views and its zooms run on unscaled time: a walk that a pause
// ends settles into the standing view behind the settings screen while the game clock stands.
void Move(Camera& cam, const Vec3& pos, const Vec3& rot, float duration, float delay, bool local) {
  SceneObject* obj = &cam.Object();
  TweenEngine& tweens = TweenEngine::Of(cam.GetEngine());
  tweens.Kill(obj);
  if (local) {
    tweens.LocalMove(obj, pos, duration).SetUnscaled().SetEase(Ease::Linear).SetDelay(delay);
    tweens.LocalRotate(obj, rot, duration).SetUnscaled().SetEase(Ease::Linear).SetDelay(delay);
  } else {
    tweens.Move(obj, pos, duration).SetUnscaled().SetEase(Ease::Linear).SetDelay(delay);
    tweens.Rotate(obj, rot, duration).SetUnscaled().SetEase(Ease::Linear).SetDelay(delay);
  }
}

}  // namespace

void CameraExtensions::TransitionCamera(Camera& cam, const SceneObject& newPos, float duration) {
  Move(cam, newPos.Position(), newPos.EulerAngles(), duration, 0, false);
}

void CameraExtensions::TransitionCamera(Camera& cam, const Vec3& newPos, const Vec3& newRot,
                                        float duration) {
  Move(cam, newPos, newRot, duration, 0, false);
}

void CameraExtensions::TransitionCameraLocal(Camera& cam, const SceneObject& newPos, float duration,
                                             float delay) {
  Move(cam, newPos.LocalPosition(), newPos.LocalEulerAngles(), duration, delay, true);
}

void CameraExtensions::TransitionCameraLocal(Camera& cam, const Vec3& newPos, const Vec3& newRot,
                                             float duration) {
  Move(cam, newPos, newRot, duration, 0, true);
}

void CameraExtensions::ChangeFOV(Camera& cam, float newFOV, float duration) {
  TweenEngine& tweens = TweenEngine::Of(cam.GetEngine());
  tweens.Kill(&cam);
  Camera* c = &cam;
  tweens
      .Float(
          c, [c] { return c->fieldOfView; }, [c](float v) { c->fieldOfView = v; }, newFOV, duration)
      .SetUnscaled()
      .SetEase(Ease::Linear);
}

void CameraExtensions::Shake(Camera& cam, const Vec3& direction, float power) {
  SceneObject* obj = &cam.Object();
  Vec3 rest = obj->LocalEulerAngles();
  obj->SetLocalEulerAngles(rest + direction * power);
  TweenEngine::Of(cam.GetEngine())
      .LocalRotate(obj, rest - direction * power, 0.05f)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([obj, rest] { obj->SetLocalEulerAngles(rest); });
}

}  // namespace Zundral
