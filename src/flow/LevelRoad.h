#pragma once
// The road a level brings: on the root of a level template, it hands the player the level's
// lay-outs of both sides and the worth of its souls when the level is laid out, before the
// player lays out its road sets. Without a level (or without this component) the player keeps
// the lay-outs of the scene.
#include <vector>

#include "engine/scene/Component.h"
#include "player/PlayerController.h"

namespace Zundral {

class LevelRoad : public platform::Component {
 public:
  std::vector<PlayerController::SpawnPoints> heaven;
  std::vector<PlayerController::SpawnPoints> hell;
  /// The player's soulCollectionPower in this level.
  float soulPower = 1;
  /// The number of the level template it stands on (0 for the creative level).
  int level = 0;

  void Awake() override;
};

}  // namespace Zundral
