#include "content/RoadPlan.h"

#include <algorithm>
#include <cmath>

#include "content/RoadLayout.h"
#include "content/RoadObjects.h"
#include "content/SceneKit.h"
#include "platform/Engine.h"

using namespace platform;

namespace Zundral::content {
namespace {

// The stretch of each straight that carries road objects, from its start (world units).
constexpr float kFirstSlot = 40;
constexpr float kLastSlot = RoadShape::kLength - 25;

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

float Spacing(size_t count) {
  return (kLastSlot - kFirstSlot) / static_cast<float>(std::max<size_t>(count, 1));
}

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
  const int step = std::min(level, 8) - 1;  // the road stops growing after level 8
  plan.heaven = {3 + step / 2, 1 + step / 3, 1, 1};
  plan.hell = {3 + step / 2, 2 + step, 1 + step / 4, 1};
  plan.soulPower = 1 + 0.5f * static_cast<float>(level - 1);
  plan.bystanderRows = 3 + (step + 1) / 2;
  plan.perRow = 3 + step / 3;
  return plan;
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
