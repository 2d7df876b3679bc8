#pragma once
// The scenes that take the player's control away from the hold control. The player answers
// presses only while none of them holds it; each gives it back through one function of the
// player, which settles the player into walking or standing (PlayerController::GiveBackControl).
#include <array>
#include <cstddef>
#include <cstdint>

namespace Zundral {

enum class ControlHolder : uint8_t {
  /// The settings screen: the game is paused under it.
  Pause,
  /// A simulation gate's soul collection.
  SoulScene,
  /// Three followers merging into one.
  Merge,
  /// A partner's refusal or kiss.
  Partner,
  /// The end screen of the level; never given back within the scene.
  LevelEnd,
};

/// The holders' names, in declaration order, as the simulator's dump writes them.
inline constexpr std::array<const char*, 5> kControlHolderNames = {"pause", "soulScene", "merge",
                                                                   "partner", "levelEnd"};
inline constexpr size_t kControlHolderCount = kControlHolderNames.size();

}  // namespace Zundral
