#pragma once
// The game scene, authored in code, and its registration with the engine.
namespace platform {
class Engine;
}

namespace Zundral::content {

/// Scene data a front end may override (creative mode, a forced level).
struct GameSceneSettings {
  bool creative = false;
  /// The game manager's _testLevel: -1 plays the stored level index.
  int testLevel = -1;
  /// The graphics quality stays at the level it starts at instead of adapting to the frame rate,
  /// so a measurement at one level is not moved to another by a slow machine.
  bool holdQuality = false;
};

inline constexpr int kGameSceneIndex = 0;

/// Registers the game scene (build index 0) and the level templates with the engine.
void RegisterGame(platform::Engine& e, const GameSceneSettings& settings);
/// Builds the game scene into the engine (inside a scene build).
void BuildGameScene(platform::Engine& e, const GameSceneSettings& settings);

}  // namespace Zundral::content
