// The path follower: an object rides a closed spline through four points at a steady speed,
// turned along its way, and wraps round when it completes the loop.
#include "Skeleton.h"
#include "engine/motion/PathFollower.h"
#include "engine/motion/SplinePath.h"

using namespace platform;

int main() {
  sample::Sample s;
  SceneObject* track = s.engine.CreateObject("track");
  auto* path = track->AddComponent<SplinePath>();
  path->points = {{0, 0, 0}, {10, 0, 10}, {0, 0, 20}, {-10, 0, 10}};
  path->closed = true;
  path->Rebuild();
  std::printf("loop length %.1f\n", path->Length());

  SceneObject* rider = s.engine.CreateObject("rider");
  auto* follower = rider->AddComponent<PathFollower>();
  follower->path = path;
  follower->followSpeed = 8;  // units per second
  follower->follow = true;

  int frame = 0;
  s.Run(8.0f, 30, [&] {
    if (++frame % 30) return;
    Vec3 p = rider->Position();
    std::printf("%.1f s: distance %.1f at (%.1f, %.1f), heading %.0f deg\n", s.Now(),
                follower->Distance(), p.x, p.z, rider->LocalEulerAngles().y);
  });
  return follower->Travelled() > path->Length() ? 0 : 1;
}
