#pragma once
// The keys the game itself keeps in the preference store, with the kind it reads each as.
// The save editor writes these keys in their own kind, whatever the value looks like.
#include <string_view>

#include "engine/store/PreferenceStore.h"

namespace soulroad {

struct SavedKey {
  std::string_view key;
  platform::PreferenceStore::Kind kind;
};

/// The game's entry for key, or nullptr for a key the game does not read.
const SavedKey* FindGameSavedKey(std::string_view key);

}  // namespace soulroad
