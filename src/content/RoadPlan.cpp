#include "content/RoadPlan.h"

#include <algorithm>
#include <cmath>

#include "content/PlayerRig.h"
#include "content/RoadLayout.h"
#include "content/RoadObjects.h"
#include "content/SceneKit.h"
#include "engine/scene/Engine.h"

using namespace platform;

namespace Zundral::content {
namespace {

// The stretch of each straight that carries road objects, from its start (world units).
constexpr float kFirstSlot = 40;
constexpr float kLastSlot = RoadShape::kLength - 25;

// How one count of a level's road grows with the level number: `first` on level 1, one more
// on level `from` and on every `every`-th level after it. `every` 0 keeps it at `first`.
struct Growth {
  int first;
  int from = 0;
  int every = 0;
  constexpr int At(int level) const {
    return every == 0 || level < from ? first : first + 1 + (level - from) / every;
  }
};

// The growth table: every number of the levels' difficulty, from level 1 to the last template.
// README.md ("Playing") tells the player what it gives; keep the two in step.
struct LevelGrowth {
  static constexpr Growth kHeavenGates{3, 5, 6};
  static constexpr Growth kHeavenEnemies{1, 6, 5};
  static constexpr Growth kHeavenSimulationGates{1};
  static constexpr Growth kHellGates{3, 7, 7};
  static constexpr Growth kHellEnemies{1, 2, 9};
  // Each stops the runner for 5 s, which the levels' 45-75 s leave room for only so often.
  static constexpr Growth kHellSimulationGates{1, 20, 20};
  static constexpr Growth kPartners{1};             // on each side
  static constexpr Growth kBystanderRows{3, 2, 3};  // on each side
  static constexpr Growth kBystandersPerRow{3, 4, 8};
  // The player's soul-collection power: what gates, hits and partners are worth.
  static constexpr float kFirstSoulPower = 1;
  static constexpr float kSoulPowerPerLevel = 0.125f;  // exact in binary: gains step evenly
};

// What a level must leave room for. Objects of a side stand at least this far apart, so that a
// knock-back (and the hit box's reach) never carries the runner back into the object before;
// and the widest bystander row still fits on the road.
constexpr float kMinSpacing = PlayerTuning::kKnockBackDistance + 3;
constexpr int kMostPerRow = 6;

enum class Kind { Gate, Enemy, SimulationGate, Partner };

// The side's objects in the order they stand along the straight: each kind spread evenly over
// the stretch, so gates, enemies and the rest alternate rather than bunch.
std::vector<Kind> KindsInOrder(const SidePlan& plan) {
  struct Item {
    float at;
    Kind kind;
  };
  std::vector<Item> items;
  auto spread = [&](int count, Kind kind, float bias) {
    for (int i = 0; i < count; ++i)
      items.push_back({(static_cast<float>(i) + bias) / static_cast<float>(count), kind});
  };
  spread(plan.gates, Kind::Gate, 0.3f);
  spread(plan.enemies, Kind::Enemy, 0.55f);
  spread(plan.simulationGates, Kind::SimulationGate, 0.75f);
  spread(plan.partners, Kind::Partner, 0.45f);
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.at < b.at; });
  std::vector<Kind> kinds;
  for (const Item& item : items) kinds.push_back(item.kind);
  return kinds;
}

constexpr float Spacing(size_t count) {
  return (kLastSlot - kFirstSlot) / static_cast<float>(std::max<size_t>(count, 1));
}

constexpr RoadPlan PlanOf(int level) {
  using G = LevelGrowth;
  RoadPlan plan;
  plan.heaven = {G::kHeavenGates.At(level), G::kHeavenEnemies.At(level),
                 G::kHeavenSimulationGates.At(level), G::kPartners.At(level)};
  plan.hell = {G::kHellGates.At(level), G::kHellEnemies.At(level),
               G::kHellSimulationGates.At(level), G::kPartners.At(level)};
  plan.soulPower = G::kFirstSoulPower + G::kSoulPowerPerLevel * static_cast<float>(level - 1);
  plan.bystanderRows = G::kBystanderRows.At(level);
  plan.perRow = G::kBystandersPerRow.At(level);
  return plan;
}

constexpr size_t ObjectsOf(const SidePlan& side) {
  return static_cast<size_t>(side.gates + side.enemies + side.simulationGates + side.partners);
}

// Every template's road fits: its objects keep their distance, each bystander row has a gap
// between two objects of its own, and no row is wider than the road.
constexpr bool EveryLevelFits() {
  for (int level = 1; level <= kLevelTemplates; ++level) {
    const RoadPlan plan = PlanOf(level);
    for (const SidePlan& side : {plan.heaven, plan.hell})
      if (Spacing(ObjectsOf(side)) < kMinSpacing ||
          static_cast<size_t>(plan.bystanderRows) + 1 > ObjectsOf(side))
        return false;
    if (plan.perRow > kMostPerRow) return false;
  }
  return true;
}
static_assert(EveryLevelFits(), "a level of the growth table does not fit on the road");

// A spawn point on the side's straight `along` units from its start, facing the side's
// direction of travel, `side` units right of the centre line.
PlayerController::SceneObjectRef Point(Engine& e, SceneObject* parent, bool hell, float along,
                                       float side) {
  const float z = hell ? RoadShape::kLength - along : along;
  const float dz = 0.5f;
  const float x = StraightX(z, hell);
  const float ahead = StraightX(z + (hell ? -dz : dz), hell);
  const float yaw = std::atan2(ahead - x, hell ? -dz : dz) * 57.29578f;
  SceneObject* p = kit::Empty(e, parent, "Point", Vec3(x, 0, z));
  p->SetLocalEulerAngles(Vec3(0, yaw, 0));
  if (side != 0) p->SetLocalPosition(p->LocalPosition() + p->Right() * side);
  return PlayerController::SceneObjectRef(p);
}

}  // namespace

RoadPlan PlanForLevel(int level) {
  RoadPlan plan;
  if (level <= 0) {  // the creative level: a crowd to run through
    plan.bystanderRows = 8;
    plan.perRow = 4;
    return plan;
  }
  return PlanOf(std::min(level, kLevelTemplates));
}

std::vector<PlayerController::SpawnPoints> AuthorLayouts(Engine& e, SceneObject* parent,
                                                         const SidePlan& plan, bool hell) {
  const std::vector<Kind> kinds = KindsInOrder(plan);
  const float spacing = Spacing(kinds.size());
  std::vector<PlayerController::SpawnPoints> layouts;
  for (int variant = 0; variant < kLayoutsPerSide; ++variant) {
    // The lay-outs differ by where along its gap each object stands.
    const float shift = (static_cast<float>(variant) - 1) * 0.3f;
    PlayerController::SpawnPoints layout;
    for (size_t i = 0; i < kinds.size(); ++i) {
      const float along = kFirstSlot + (static_cast<float>(i) + 0.5f + shift) * spacing;
      switch (kinds[i]) {
        case Kind::Gate:
          layout._gate_SpawnPoints.push_back(Point(e, parent, hell, along, 0));
          break;
        case Kind::Enemy:
          layout._enemy_SpawnPoints.push_back(Point(e, parent, hell, along, 0));
          break;
        case Kind::SimulationGate:
          layout._simulationgate_SpawnPoints.push_back(Point(e, parent, hell, along, 0));
          break;
        case Kind::Partner:
          layout._interactable_SpawnPoints.push_back(
              Point(e, parent, hell, along, kPartnerSideOffset));
          break;
      }
    }
    layouts.push_back(std::move(layout));
  }
  return layouts;
}

std::vector<float> GapsBetweenObjects(const SidePlan& plan) {
  const size_t count = KindsInOrder(plan).size();
  const float spacing = Spacing(count);
  std::vector<float> gaps;
  // Between neighbours, where no lay-out (shifted by at most 0.3 of a gap) puts an object.
  for (size_t i = 0; i + 1 < count; ++i)
    gaps.push_back(kFirstSlot + (static_cast<float>(i) + 1) * spacing);
  return gaps;
}

}  // namespace Zundral::content
