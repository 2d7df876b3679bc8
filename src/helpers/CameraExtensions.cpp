#include "helpers/CameraExtensions.h"

#include <cmath>
#include <memory>

#include "engine/graphics/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenEngine.h"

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

// A local placement seen from the parent's up axis: the angle round it (0 behind the origin,
// looking along +Z; 90 on its left), the distance from it, the height, and the Euler angles
// with the yaw taken relative to the angle round the axis.
struct Arc {
  float around, distance, height, pitch, yaw, roll;
};

float Signed(float degrees) { return DeltaAngle(0, degrees); }

Arc ArcOf(const Vec3& pos, const Vec3& euler) {
  float around = glm::degrees(std::atan2(-pos.x, -pos.z));
  return {around,          std::hypot(pos.x, pos.z), pos.y,
          Signed(euler.x), Signed(euler.y - around), Signed(euler.z)};
}

Arc Blend(const Arc& a, const Arc& b, float t) {
  auto mix = [t](float from, float to) { return from + (to - from) * t; };
  auto turn = [t](float from, float to) { return from + DeltaAngle(from, to) * t; };
  return {turn(a.around, b.around), mix(a.distance, b.distance), mix(a.height, b.height),
          turn(a.pitch, b.pitch),   turn(a.yaw, b.yaw),          turn(a.roll, b.roll)};
}

void Place(SceneObject& obj, const Arc& arc) {
  float r = glm::radians(arc.around);
  obj.SetLocalPosition(Vec3(-arc.distance * std::sin(r), arc.height, -arc.distance * std::cos(r)));
  obj.SetLocalEulerAngles(Vec3(arc.pitch, arc.around + arc.yaw, arc.roll));
}

}  // namespace

void CameraExtensions::SwingCameraLocal(Camera& cam, const SceneObject& newPos, float duration,
                                        float delay) {
  SceneObject* obj = &cam.Object();
  TweenEngine& tweens = TweenEngine::Of(cam.GetEngine());
  tweens.Kill(obj);
  // The start is taken again when the swing starts (after the delay), as a move's start is.
  auto from = std::make_shared<Arc>(ArcOf(obj->LocalPosition(), obj->LocalEulerAngles()));
  Ref<const SceneObject> view(&newPos);
  tweens
      .Value(obj, 0, 1, duration,
             [obj, view, from](float t) {
               const SceneObject* to = view.Get();
               if (!to) return;
               if (t >= 1) {
                 obj->SetLocalPosition(to->LocalPosition());
                 obj->SetLocalRotation(to->LocalRotation());
               } else {
                 Place(*obj, Blend(*from, ArcOf(to->LocalPosition(), to->LocalEulerAngles()), t));
               }
             })
      .SetUnscaled()
      .SetEase(Ease::InOutSine)
      .SetDelay(delay)
      .OnStart([obj, from] { *from = ArcOf(obj->LocalPosition(), obj->LocalEulerAngles()); });
}

void CameraExtensions::TransitionCamera(Camera& cam, const SceneObject& newPos, float duration) {
  // The target's pose is read once, so the camera does not follow it if it moves later.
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
  // With rest 0 and a kick of 2 degrees, the angle jumps to 2, swings to -2 and returns to 2. The
  // yoyo therefore ends on the kick, and the completion step is what restores the rest angle.
  TweenEngine::Of(cam.GetEngine())
      .LocalRotate(obj, rest - direction * power, 0.05f)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([obj, rest] { obj->SetLocalEulerAngles(rest); });
}

}  // namespace Zundral
