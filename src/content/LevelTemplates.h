#pragma once
// The level templates "Levels/Level_1" to "Levels/Level_<kLevelTemplates>" (RoadPlan.h) and
// "Levels/Level_Creative": each its level's road sets, rows of bystanders standing across both
// sides of the road, and a little scenery of its own.
namespace platform {
class Engine;
}

namespace Zundral::content {

/// Registers the level templates as resources of the engine.
void RegisterLevelTemplates(platform::Engine& e);

}  // namespace Zundral::content
