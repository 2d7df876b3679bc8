#pragma once
// Templates of the objects that stand on the road: gate pairs, simulation gates, enemies and
// partner characters, and the bystanders of the level templates with their ragdolls and soul
// trails; plus the authored lay-outs of both sides and the reset points between them.
#include "platform/Template.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace Zundral {
class PlayerController;
}

namespace Zundral::content {

platform::Template GatePairTemplate(bool simulation);
platform::Template EnemyTemplate();
platform::Template PartnerTemplate();
/// One bystander (its row shifts sideways as a whole) with its ragdoll and soul trail.
platform::SceneObject* BuildBystander(platform::Engine& e, platform::SceneObject* row, int variant,
                                      bool hellSide);

/// Gives the player its templates and the authored lay-outs of both sides, and places the
/// reset points that lay a side out afresh while the player is on the other one.
void BuildRoadSets(platform::Engine& e, PlayerController& player);

}  // namespace Zundral::content
