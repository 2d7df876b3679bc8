#pragma once
// What each level puts on the road: how many gate pairs, enemies, simulation gates and partners
// stand on each side, how much souls are worth, and how many bystander rows wait there. Each
// level lays out at least as much as the one before, up to the last level template; the
// numbers live in RoadPlan.cpp's growth table, in one place.
#include <vector>

#include "player/PlayerController.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace Zundral::content {

/// The road objects of one side in one level.
struct SidePlan {
  int gates = 3;
  int enemies = 1;
  int simulationGates = 1;
  int partners = 1;
};

struct RoadPlan {
  SidePlan heaven;
  SidePlan hell;
  /// The player's soul-collection power in this level: every gate, hit and partner is worth
  /// the player's own gain times this (plus the followers' gains).
  float soulPower = 1;
  /// Rows of bystanders on each side, and how many stand in a row.
  int bystanderRows = 4;
  int perRow = 3;
};

/// The level templates "Levels/Level_1" to "Levels/Level_<kLevelTemplates>". Past the last,
/// the game manager replays them in a fixed pseudo-random order.
inline constexpr int kLevelTemplates = 20;

/// How many authored lay-outs each side has to draw from.
inline constexpr int kLayoutsPerSide = 3;

/// The plan of a level number (1 to kLevelTemplates; a higher one gets the last template's
/// plan); 0 or less is the creative level's crowd.
RoadPlan PlanForLevel(int level);

/// Authors the lay-outs of one side from its plan: spawn points under `parent` (which stands at
/// the world origin unrotated, so a point's local placement is where its copy stands), spread
/// along the side's straight, each lay-out a little shifted from the others.
std::vector<PlayerController::SpawnPoints> AuthorLayouts(platform::Engine& e,
                                                         platform::SceneObject* parent,
                                                         const SidePlan& plan, bool hell);

/// Distances along a side's straight between its objects, where no lay-out of the plan puts
/// one: room for the level's bystander rows.
std::vector<float> GapsBetweenObjects(const SidePlan& plan);

}  // namespace Zundral::content
