#pragma once
// The data asset of per-level gains, held by the player and by every follower; entry L - 1
// belongs to level L.
#include <vector>

#include "engine/core/MathUtil.h"

struct PlayerUpgradeInfo {
  float gain = 0;
  platform::Vec3 playerTextPos{0};
};

class PlayerUpgrades {
 public:
  std::vector<PlayerUpgradeInfo> playerUpgradeInfo;

  /// The gain of level `level` (1-based); 0 for a level the table has no entry for.
  float GainAtLevel(int level) const {
    if (level < 1 || level > static_cast<int>(playerUpgradeInfo.size())) return 0;
    return playerUpgradeInfo[static_cast<size_t>(level - 1)].gain;
  }
};
