#pragma once
// Shared by the fuzz harnesses: the game quiet, and a session of the real scene on a saved game
// held in memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/store/PreferenceStore.h"

namespace fuzz {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// A session on a saved game the harness filled, kept quiet.
inline std::unique_ptr<soulroad::GameSession> Session(
    std::unique_ptr<platform::PreferenceStore> prefs) {
  platform::Log::SetQuiet(true);
  soulroad::SessionOptions options;
  auto shared = std::make_shared<std::unique_ptr<platform::PreferenceStore>>(std::move(prefs));
  options.openPrefs = [shared] { return std::move(*shared); };
  options.screenWidth = 540;
  options.screenHeight = 960;
  return std::make_unique<soulroad::GameSession>(options);
}

}  // namespace fuzz
