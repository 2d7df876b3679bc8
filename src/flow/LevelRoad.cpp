#include "flow/LevelRoad.h"

namespace Zundral {

void LevelRoad::Awake() {
  PlayerController* player = PlayerController::Instance.Get();
  if (!player) return;
  // A side without a lay-out of its own keeps the scene's.
  if (!heaven.empty()) player->spawnPointsHeaven = heaven;
  if (!hell.empty()) player->spawnPointsHell = hell;
  player->soulCollectionPower = soulPower;
}

}  // namespace Zundral
