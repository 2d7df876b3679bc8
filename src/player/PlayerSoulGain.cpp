#include "economy/CurrencyManager.h"
#include "flow/GameManager.h"
#include "followers/PlayerFollower.h"
#include "player/PlayerController.h"

using namespace platform;

namespace Zundral {

float PlayerController::CalculatePlayerGain(float sign) const {
  // Every table is read at the player's level, the followers' tables too. A level outside a
  // table counts as no gain from that table.
  int level = GetPlayerStage();
  float followersGain = 0;
  for (auto& f : playerFollowers)
    if (f && f->followerUpgrades) followersGain += f->followerUpgrades->GainAtLevel(level);
  float own = _playerUpgrades ? _playerUpgrades->GainAtLevel(level) : 0;
  return (followersGain + soulCollectionPower * own) * sign;
}

void PlayerController::IncreasePlayerKillCount(float sign, float minionGain) {
  // A gain given is a follower's income; one computed here is what the road paid.
  const bool fromRoad = minionGain == 0;
  if (fromRoad) minionGain = CalculatePlayerGain(sign);
  if (CurrencyManager* coins = GameManager::Instance->coinManager.Get()) {
    const auto coinsGained = static_cast<int64_t>(minionGain);
    (fromRoad ? coins->earnings.road : coins->earnings.band) += coinsGained;
    coins->UpdateCurrency(coinsGained, true, false);
  }
  float total = _playerKillCount + minionGain;
  _playerKillCount = total < 0 ? 0 : total;
}

}  // namespace Zundral
