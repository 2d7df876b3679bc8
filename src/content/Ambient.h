#pragma once
// The scene's finishing touches: golden motes drifting over the heaven side and embers rising
// over the hell side around the runner, wisps and embers tracing figure-eights over both sides, a
// fountain beside the heaven road whose water ripples under its wandering pipe, a row of
// angels holding hands, the coin icon's passing shine, the world turning grey behind the
// settings screen, and the hand-shaped souls that fly from a simulation gate into the coin
// counter.
#include <vector>

#include "content/Scenery.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace Zundral {
class GameManager;
class PlayerController;
}  // namespace Zundral

namespace Zundral::content {

/// Places the ambient effects along the player's road and wires them to the interface and the
/// camera; call after the player and the HUD are built.
void BuildAmbient(platform::Engine& e, GameManager& gm, PlayerController& player);

/// The ground the ambient effects beside the road take up, for the scenery to keep clear of.
std::vector<KeepOut> AmbientFootprints();

/// Hand-shaped souls under a simulation gate's soul effect `effect`: each time the sequence
/// shows the effect, they fly into the game manager's soul collection point.
void BuildSoulHands(platform::Engine& e, platform::SceneObject* effect, bool positive);

}  // namespace Zundral::content
