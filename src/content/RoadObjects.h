#pragma once
// Templates of the objects that stand on the road: gate pairs, simulation gates, enemies and
// partner characters, and the bystanders of the level templates with their ragdolls and soul
// trails; plus the authored lay-outs of both sides and the reset points between them.
#include <string>
#include "engine/scene/Template.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace Zundral {
class PlayerController;
}

namespace Zundral::content {

/// How far right of the road's centre line a partner stands (world units).
inline constexpr float kPartnerSideOffset = 7.5f;

/// Every question a soul scene may ask, run together: the glyphs a label of them needs.
const std::string& SoulQuestionGlyphs();

/// The road sets' templates, made once for the run: every scene's player holds the same ones,
/// so that the object pool keeps one set of copies and records for them, not one a level.
const platform::Template& GatePairTemplate(bool simulation);
const platform::Template& EnemyTemplate();
const platform::Template& PartnerTemplate();
/// The ragdoll every bystander falls as, and the soul trail of each side: one template each, so
/// that the object pool reuses their copies from death to death.
const platform::Template& BystanderRagdoll();
const platform::Template& BystanderSoul(bool hellSide);
/// One bystander (its row shifts sideways as a whole) with its ragdoll and soul trail.
platform::SceneObject* BuildBystander(platform::Engine& e, platform::SceneObject* row, int variant,
                                      bool hellSide);

/// Gives the player its templates and the first level's lay-outs of both sides (a level
/// template brings its own), and places the reset points that lay a side out afresh while the
/// player is on the other one.
void BuildRoadSets(platform::Engine& e, PlayerController& player);

}  // namespace Zundral::content
