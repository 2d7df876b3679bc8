// The band as the saved game holds it ("1,1,2,"): any text is restored, clamped or skipped,
// and the band never outgrows its slots nor holds a stage without a model.
#include "FuzzSupport.h"
#include "followers/PlayerFollower.h"
#include "player/PlayerController.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto prefs = std::make_unique<platform::MemoryPreferenceStore>();
  prefs->SetString("PlayerFollowers", fuzz::Bytes(data, size));
  auto session = fuzz::Session(std::move(prefs));
  for (int frame = 0; frame < 30; ++frame) session->Step(1 / 60.f);
  auto& player = *Zundral::PlayerController::Instance;
  if (player.playerFollowers.size() > player._followerPoints.size()) __builtin_trap();
  for (auto& f : player.playerFollowers)
    if (f->followerStage < 1 || f->followerStage > player.LastStage()) __builtin_trap();
  return 0;
}
