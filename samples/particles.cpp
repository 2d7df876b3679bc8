// Particles: an effect emits at its rate while it plays, its particles rise and fall back
// under gravity and die at their lifetime; stopped, it empties.
#include "Skeleton.h"
#include "engine/graphics/ParticleEffect.h"

using namespace platform;

int main() {
  sample::Sample s;
  auto* sparks = s.host->AddComponent<ParticleEffect>();
  sparks->rateOverTime = 40;  // per second
  sparks->startLifetime = 0.5f;
  sparks->startSpeed = 3;
  sparks->gravityModifier = 1;
  sparks->Emit(10);  // a burst at the start

  int frame = 0;
  auto report = [&] {
    if (++frame % 6) return;
    std::printf("%.1f s: %d particles%s\n", s.Now(), sparks->ParticleCount(),
                sparks->IsEmitting() ? "" : " (stopped)");
  };
  s.Run(1.0f, 30, report);
  sparks->Stop();
  s.Run(1.0f, 30, report);
  return sparks->HasLiveParticles() ? 1 : 0;
}
