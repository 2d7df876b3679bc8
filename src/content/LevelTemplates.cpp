#include "content/LevelTemplates.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/PlayerRig.h"
#include "content/RoadLayout.h"
#include "content/RoadObjects.h"
#include "content/RoadPlan.h"
#include "content/SceneKit.h"
#include "engine/pool/PoolPrewarm.h"
#include "engine/scene/Engine.h"
#include "engine/services/Resources.h"
#include "flow/LevelData.h"
#include "flow/LevelRoad.h"
#include "road/NPC_Set.h"
#include "road/PlacementPt.h"

using namespace platform;

namespace Zundral::content {
namespace {

// The most ragdolls of the level in play at once, and the most souls of one side: a ragdoll
// stays 5 s, and a runner passing rows one after the other meets up to three in that time.
constexpr int kDeathsAtOnce = 3;

// A row of real bystanders across the road. The row shifts itself left, right or not at all
// before its first frame; the shift is kept small enough that the row stays on the road and
// the runner on the centre line still meets its nearest bystander.
void BystanderRow(Engine& e, SceneObject* parent, float z, bool hell, int count, int seed) {
  constexpr float kGap = 1.8f;       // between neighbours
  constexpr float kHalfBody = 0.5f;  // half a bystander's touch box
  float x = StraightX(z, hell);
  SceneObject* row = kit::Empty(e, parent, "BystanderRow", Vec3(x, 0, z));
  // Rows face the runner coming along the side's direction of travel.
  row->SetLocalEulerAngles(Vec3(0, hell ? 0 : 180, 0));
  const float halfRow = static_cast<float>(count - 1) * 0.5f * kGap + kHalfBody;
  auto* shift = row->AddComponent<NPC_Set>();
  shift->xLimit = std::clamp(RoadShape::kWidth * 0.5f - halfRow - 0.5f, 0.0f, 4.5f);
  row->AddComponent<PlacementPt>();
  for (int i = 0; i < count; ++i) {
    float offset = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * kGap;
    SceneObject* who = BuildBystander(e, row, seed + i, hell);
    who->SetLocalPosition(Vec3(offset, 0, 0));
  }
}

// The distances of `rows` bystander rows, spread over the gaps between a side's objects.
std::vector<float> RowPlaces(const SidePlan& side, int rows) {
  std::vector<float> gaps = GapsBetweenObjects(side);
  std::vector<float> places;
  if (gaps.empty() || rows <= 0) return places;
  const size_t count = std::min(gaps.size(), static_cast<size_t>(rows));
  for (size_t i = 0; i < count; ++i) places.push_back(gaps[i * gaps.size() / count]);
  return places;
}

// Level n: the road plan of its number (more and harder objects as the levels go on), its
// lay-outs and bystander rows, and an arch over the start line in the level's colour.
Template LevelTemplate(int level) {
  return [level](Engine& e) {
    SceneObject* root =
        e.CreateObject(level > 0 ? "Level_" + std::to_string(level) : "Level_Creative");
    root->AddComponent<LevelManager>();
    const RoadPlan plan = PlanForLevel(level);
    auto* road = root->AddComponent<LevelRoad>();
    SceneObject* points = kit::Empty(e, root, "SpawnPoints");
    road->heaven = AuthorLayouts(e, points, plan.heaven, false);
    road->hell = AuthorLayouts(e, points, plan.hell, true);
    road->soulPower = plan.soulPower;
    road->level = level;
    // The bystanders' deaths take their copies from the pool: built over the first frames,
    // long before the runner reaches a row, so that no death builds one.
    auto* prewarm = root->AddComponent<PoolPrewarm>();
    if (plan.bystanderRows > 0) prewarm->Add(BystanderRagdoll(), kDeathsAtOnce);
    for (int side = 0; side < 2; ++side) {
      const bool hell = side == 1;
      const std::vector<float> rows = RowPlaces(hell ? plan.hell : plan.heaven, plan.bystanderRows);
      if (!rows.empty()) prewarm->Add(BystanderSoul(hell), kDeathsAtOnce);
      for (size_t r = 0; r < rows.size(); ++r) {
        const float z = hell ? RoadShape::kLength - rows[r] : rows[r];
        BystanderRow(e, root, z, hell, plan.perRow, static_cast<int>(r) * 3 + side);
      }
    }
    // Tall enough that the standing view at the start line looks under its top.
    const Vec4 banner = level % 2 ? kit::Rgb(255, 200, 80) : kit::Rgb(140, 200, 255);
    const float startZ = PlayerTuning::kStart.z, top = 9.5f;
    for (float s : {-1.0f, 1.0f})
      kit::Part(e, root, "ArchPost", kit::Mesh::Cylinder,
                Vec3(StraightX(startZ, false) + s * (RoadShape::kWidth * 0.5f + 0.6f), top * 0.5f,
                     startZ),
                Vec3(0.6f, top * 0.5f, 0.6f), banner);
    kit::Part(e, root, "ArchTop", kit::Mesh::Cube, Vec3(StraightX(startZ, false), top, startZ),
              Vec3(RoadShape::kWidth + 2.4f, 0.8f, 0.8f), banner);
    return root;
  };
}

}  // namespace

void RegisterLevelTemplates(Engine& e) {
  Resources& resources = Resources::Of(e);
  for (int level = 0; level <= kLevelTemplates; ++level) {
    auto data = std::make_shared<LevelData>();
    data->levelPrefab = LevelTemplate(level);
    resources.RegisterResource(
        level > 0 ? "Levels/Level_" + std::to_string(level) : std::string("Levels/Level_Creative"),
        data);
  }
}

}  // namespace Zundral::content
