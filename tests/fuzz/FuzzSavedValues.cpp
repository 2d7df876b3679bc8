// The saved game as any file could hold it: every key the game reads, each of either kind, with
// any value, fed into the real scene, which must play it (clamped, reported) without harm.
#include <charconv>

#include "FuzzSupport.h"
#include "app/SavedKeys.h"
#include "engine/scene/Engine.h"
#include "engine/services/Input.h"
#include "player/PlayerController.h"

namespace {

constexpr const char* kKeys[] = {"LevelIndex", "PlayerLevel",     "PlayerFollowers",
                                 "CoinsOwned", "UPGRADE_MINIONS", "UPGRADE_POWER",
                                 "MERGE",      "SoundOn"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One field a key, split at '|'; a field that starts with '#' stores an int.
  auto prefs = std::make_unique<platform::MemoryPreferenceStore>();
  std::string_view rest = fuzz::Bytes(data, size);
  for (const char* key : kKeys) {
    size_t bar = rest.find('|');
    std::string_view field = rest.substr(0, bar);
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    if (field.empty()) continue;
    if (field[0] == '#') {
      int value = 0;
      std::from_chars(field.data() + 1, field.data() + field.size(), value);
      prefs->SetInt(key, value);
    } else {
      prefs->SetString(key, field);
    }
  }
  auto session = fuzz::Session(std::move(prefs));
  platform::Input& input = platform::Input::Of(session->GetEngine());
  for (int frame = 0; frame < 180; ++frame) {
    if (frame == 60) input.QueuePointerDown({270, 480});
    if (frame == 150) input.QueuePointerUp({270, 480});
    session->Step(1 / 60.f);
  }
  auto* player = Zundral::PlayerController::Instance.Get();
  if (player && player->playerFollowers.size() > player->_followerPoints.size()) __builtin_trap();
  return 0;
}
