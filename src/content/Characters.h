#pragma once
// The game's figures: the player's ten stage models, followers, enemies, partners and
// bystanders, each kind with its own silhouette and palette, all built on the one humanoid body
// (content/Humanoid.h). Every character's root carries an Animator with one state per
// animation state name, which the renderer reads to pose the parts.
#include <string>

#include "content/Humanoid.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace Zundral::content {

/// Builds a character standing on its root's origin, facing +Z; returns its root. Without
/// `animated` the root has no Animator (an ancestor's controller poses it).
platform::SceneObject* BuildCharacter(platform::Engine& e, platform::SceneObject* parent,
                                      const std::string& name, const CharacterLook& look,
                                      bool animated = true);
/// The look of the player's stage model for a power level (1..10): from a small soul in white
/// and blue to a tall winged champion in white and gold, bigger and richer at every stage.
CharacterLook PlayerLook(int level);
/// The look of a follower of a stage (1..10): a small copy of the player's model of that stage.
CharacterLook FollowerLook(int stage);
/// An enemy: bulky, dark, glowing red eyes, spikes or horns and a studded club.
CharacterLook EnemyLook(bool hellSide);
/// A partner (variant 0..2): in a pink dress with a heart on the chest and a flower in the hair.
CharacterLook PartnerLook(int variant);
/// A bystander in everyday clothes; `variant` picks colours, hair and hat, the same for the same
/// number. On the hell side they are imps with little horns. All bystanders have the same parts
/// in the same order (see CharacterLook::everyPart).
CharacterLook BystanderLook(int variant, bool hellSide);

}  // namespace Zundral::content
