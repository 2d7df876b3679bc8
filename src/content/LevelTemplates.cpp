#include "content/LevelTemplates.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/RoadLayout.h"
#include "content/RoadObjects.h"
#include "content/SceneKit.h"
#include "flow/LevelData.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "road/NPC_Set.h"
#include "road/PlacementPt.h"

using namespace platform;

namespace Zundral::content {
namespace {

struct LevelPlan {
  int rowsPerSide;
  float firstZ;
  float spacing;
  int perRow;
  kit::Vec4 banner;
};

// Level n: more rows, closer together, and wider rows as the levels go on.
LevelPlan PlanFor(int level) {
  if (level <= 0) return {14, 60, 38, 4, kit::Rgb(120, 255, 160)};  // creative: a crowd
  return {3 + level, 80, 120 - 12.0f * static_cast<float>(level), 2 + (level + 1) / 2,
          level % 2 ? kit::Rgb(255, 200, 80) : kit::Rgb(140, 200, 255)};
}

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

Template LevelTemplate(int level) {
  return [level](Engine& e) {
    SceneObject* root =
        e.CreateObject(level > 0 ? "Level_" + std::to_string(level) : "Level_Creative");
    root->AddComponent<LevelManager>();
    LevelPlan plan = PlanFor(level);
    for (int side = 0; side < 2; ++side) {
      bool hell = side == 1;
      for (int r = 0; r < plan.rowsPerSide; ++r) {
        float z = plan.firstZ + plan.spacing * static_cast<float>(r);
        if (z > RoadShape::kLength - 30) break;
        BystanderRow(e, root, hell ? RoadShape::kLength - z : z, hell, plan.perRow, r * 3 + side);
      }
    }
    // An arch over the start line in the level's colour.
    for (float s : {-1.0f, 1.0f})
      kit::Part(e, root, "ArchPost", kit::Mesh::Cylinder,
                Vec3(RoadShape::kHeavenX + s * (RoadShape::kWidth * 0.5f + 0.6f), 3, 30),
                Vec3(0.6f, 3, 0.6f), plan.banner);
    kit::Part(e, root, "ArchTop", kit::Mesh::Cube, Vec3(RoadShape::kHeavenX, 6.3f, 30),
              Vec3(RoadShape::kWidth + 2.4f, 0.8f, 0.8f), plan.banner);
    return root;
  };
}

}  // namespace

void RegisterLevelTemplates(Engine& e) {
  Resources& resources = Resources::Of(e);
  for (int level = 0; level <= kAuthoredLevels; ++level) {
    auto data = std::make_shared<LevelData>();
    data->levelPrefab = LevelTemplate(level);
    resources.RegisterResource(
        level > 0 ? "Levels/Level_" + std::to_string(level) : std::string("Levels/Level_Creative"),
        data);
  }
}

}  // namespace Zundral::content
