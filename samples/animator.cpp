// An animation controller: a trigger named after a state moves the controller there, a float
// parameter follows its target with damping, and a state that does not loop ends at its length.
#include "Skeleton.h"
#include "engine/anim/Animator.h"

using namespace platform;

int main() {
  sample::Sample s;
  auto* animator = s.host->AddComponent<Animator>();
  animator->AddState("Idle", 2.0f);
  animator->AddState("Walk", 1.0f);
  animator->AddState("Wave", 0.8f, false);
  animator->Play("Idle");

  float elapsed = 0;
  auto report = [&] {
    std::printf("%.2f s: %s at %.2f, Speed %.2f\n", s.Now(), animator->CurrentState().c_str(),
                animator->NormalizedTime(), animator->GetFloat("Speed"));
  };
  s.Run(0.5f);
  report();
  animator->SetTrigger("Walk");
  s.Run(1.0f, 30, [&] {
    elapsed += 1 / 30.0f;
    // Eases the walking speed towards 1 over about a quarter of a second.
    animator->SetFloat("Speed", 1, 0.25f, 1 / 30.0f);
  });
  report();
  animator->SetTrigger("Wave");
  s.Run(0.4f);
  report();
  s.Run(0.6f);
  report();  // the wave held its last pose
  return animator->IsInState("Wave") ? 0 : 1;
}
