/*
 * Holds a fixed table that pairs each key with its kind, and looks keys up in it. The table is a
 * compile-time constant, so a lookup needs no set-up first. The prefs command asks it before a
 * set, to choose between int and string.
 */
#include "app/SavedKeys.h"

#include <array>

#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "flow/GameManager.h"
#include "player/PlayerController.h"
#include "presentation/SoundSwitch.h"
#include "presentation/WalkHint.h"

using platform::PreferenceStore;
using Zundral::CurrencyManager;
using Zundral::GameManager;
using Zundral::IncrementalUpgrade;
using Zundral::PlayerController;
using Zundral::SoundSwitch;
using Zundral::WalkHint;

namespace soulroad {
namespace {

// Spelled by the components that read them, so a renamed key moves here too.
constexpr std::array kGameKeys{
    SavedKey{GameManager::KEY_LEVEL_INDEX, PreferenceStore::Kind::Int},
    SavedKey{PlayerController::KEY_PLAYER_LEVEL, PreferenceStore::Kind::Int},
    SavedKey{PlayerController::KEY_PLAYER_FOLLOWERS, PreferenceStore::Kind::String},
    SavedKey{CurrencyManager::DEFAULT_KEY_CURRENCY_OWNED, PreferenceStore::Kind::String},
    SavedKey{IncrementalUpgrade::KEY_UPGRADE_MINIONS, PreferenceStore::Kind::Int},
    SavedKey{IncrementalUpgrade::KEY_UPGRADE_POWER, PreferenceStore::Kind::Int},
    SavedKey{IncrementalUpgrade::KEY_MERGE, PreferenceStore::Kind::Int},
    SavedKey{SoundSwitch::KEY_SOUND_ON, PreferenceStore::Kind::Int},
    SavedKey{WalkHint::KEY_WALKED, PreferenceStore::Kind::Int},
};

}  // namespace

// Compares the key exactly, letter case included, one entry at a time. The pointer leads into the
// constant table, which lasts as long as the program, so the caller must not free it.
const SavedKey* FindGameSavedKey(std::string_view key) {
  for (const SavedKey& k : kGameKeys)
    if (k.key == key) return &k;
  return nullptr;
}

}  // namespace soulroad
