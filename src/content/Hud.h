#pragma once
// The interface of the game scene: heads-up display, upgrade and merge panels, settings screen,
// end screens, the screen transition and the loading display.
namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace Zundral {
class GameManager;
class PlayerController;
}  // namespace Zundral

namespace Zundral::content {

/// Builds the interface and wires it into the game manager and the player.
void BuildHud(platform::Engine& e, GameManager& gm, PlayerController& player);
/// Builds the loading display with its loader (a root that survives scene loads).
void BuildLoader(platform::Engine& e);

}  // namespace Zundral::content
