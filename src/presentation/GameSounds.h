#pragma once
// The names of the game's sounds, one for each event a player feels, and the one call that plays
// them. The clips themselves are made by the scene data at start-up.
#include "engine/scene/Engine.h"
#include "engine/services/Services.h"

namespace Zundral::GameSounds {

inline constexpr const char* kGateGain = "gate_gain";
inline constexpr const char* kGateLoss = "gate_loss";
/// Coins counted into the counter: a light tick, rate-limited.
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kEnemyHit = "enemy_hit";
inline constexpr const char* kSoulsIn = "souls_in";
inline constexpr const char* kSoulsOut = "souls_out";
inline constexpr const char* kPartnerKiss = "partner_kiss";
inline constexpr const char* kPartnerShove = "partner_shove";
/// A partner met at a run and let go (the player kept holding).
inline constexpr const char* kPartnerPassed = "partner_passed";
inline constexpr const char* kBystander = "bystander";
inline constexpr const char* kFollowerBought = "follower_bought";
inline constexpr const char* kTransformation = "transformation";
inline constexpr const char* kMerge = "merge";
/// A press the button refuses (the shake).
inline constexpr const char* kRefused = "button_refused";
inline constexpr const char* kTap = "button_tap";
inline constexpr const char* kLevelStart = "level_start";
/// The rock on the road cleared by walking into it.
inline constexpr const char* kRockCleared = "rock_cleared";
/// The moment the lap ends, before the win screen's fanfare.
inline constexpr const char* kLapEnd = "lap_end";
inline constexpr const char* kLevelComplete = "level_complete";
inline constexpr const char* kLevelFailed = "level_failed";
inline constexpr const char* kMusicHeaven = "music_heaven";
inline constexpr const char* kMusicHell = "music_hell";

/// Plays a sound of the game now (nothing when muted or not loaded).
inline void Play(platform::Engine& engine, const char* name) {
  platform::Services::Of(engine).GetSound().Play(name);
}

}  // namespace Zundral::GameSounds
