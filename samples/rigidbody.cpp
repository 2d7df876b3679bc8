// A rigid body: a crate thrown up and forward with one impulse falls under gravity, slows in
// the air by its drag, and comes to rest on the ground.
#include "Skeleton.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using namespace platform;

int main() {
  sample::Sample s;
  SceneObject* crate = s.engine.CreateObject("crate");
  crate->SetPosition({0, 1, 0});
  crate->AddComponent<BoxCollider>()->size = Vec3(0.5f);
  auto* body = crate->AddComponent<Rigidbody>();
  body->mass = 2;
  body->drag = 0.1f;
  body->AddForce({0, 12, 4}, ForceMode::Impulse);  // 6 units/s up, 2 forward

  bool landed = false;
  int frame = 0;
  s.Run(2.5f, 30, [&] {
    Vec3 p = crate->Position();
    if (++frame % 10 == 0) std::printf("%.2f s: height %.2f, z %.2f\n", s.Now(), p.y, p.z);
    if (!landed && body->IsGrounded()) {
      landed = true;
      std::printf("%.2f s: landed at z %.2f\n", s.Now(), p.z);
    }
  });
  return landed ? 0 : 1;
}
