#pragma once
// The level templates "Levels/Level_1" to "Levels/Level_5" and "Levels/Level_Creative": rows of
// bystanders standing across both sides of the road, and a little scenery of their own.
namespace platform {
class Engine;
}

namespace Zundral::content {

inline constexpr int kAuthoredLevels = 5;

/// Registers the level templates as resources of the engine.
void RegisterLevelTemplates(platform::Engine& e);

}  // namespace Zundral::content
