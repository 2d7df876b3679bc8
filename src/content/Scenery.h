#pragma once
// The still scenery beside the road: clouds, columns with gold capitals, bushes, blossom trees
// and floating islands on the heaven side; rock spires, boulders, lava pools, crystals and dead
// trees on the hell side. Spots are drawn from the road's own path with a fixed seed (its own
// generator, never the game's shared one), so every start lays out the same scenery, and none
// comes near enough to the road to stand on it or in the sweep of a sliding gate.
#include <vector>

#include "engine/core/MathUtil.h"

namespace platform {
class Engine;
class SceneObject;
class SplinePath;
}  // namespace platform

namespace Zundral::content {

enum class PropKind {
  // heaven
  Cloud,
  Column,
  Bush,
  BlossomTree,
  Island,
  // hell
  Spire,
  Boulder,
  LavaPool,
  Crystals,
  DeadTree,
};
inline constexpr int kPropKindCount = 10;

/// Whether a kind belongs to the hell side.
bool IsHellProp(PropKind kind);

/// A ground disc kept free of scenery (other decorations beside the road).
struct KeepOut {
  platform::Vec3 centre;
  float radius;
};

/// Where one prop stands: its ground point, the radius of its footprint, a turn about Y (degrees)
/// and a size factor.
struct PropSpot {
  PropKind kind;
  platform::Vec3 position;
  float radius;
  float yaw;
  float size;
};

/// Nearest a footprint comes to the road's centre line: the gates' sweep (3.8 apart, sliding
/// 3.5 each way, 7 wide) reaches 10.8 from it, and this leaves a margin beyond.
inline constexpr float kSceneryClearance = 12.5f;

/// Spots for the scenery of the whole road, deterministic for a given path.
std::vector<PropSpot> PlanScenery(const platform::SplinePath& path,
                                  const std::vector<KeepOut>& keepOut);

/// Builds the props of `spots` under `parent`, as still parts that do nothing per frame.
void BuildScenery(platform::Engine& e, platform::SceneObject* parent,
                  const std::vector<PropSpot>& spots);

}  // namespace Zundral::content
