#pragma once
// Characters composed of primitive parts. Limbs hang from pivot objects named "LeftLeg",
// "RightLeg", "LeftArm", "RightArm", with "Body" and "Head", so that the renderer can pose them
// by the animation controller's state. Every character's root carries an Animator with one
// state per animation state name.
#include <string>

#include "content/SceneKit.h"

namespace platform {
class Animator;
class Engine;
class SceneObject;
}  // namespace platform

namespace Zundral::content {

/// How a character looks; sizes in world units.
struct CharacterLook {
  kit::Vec4 body{0.9f, 0.9f, 0.95f, 1};
  kit::Vec4 limbs{0.8f, 0.8f, 0.85f, 1};
  kit::Vec4 head{1.0f, 0.86f, 0.74f, 1};
  float height = 2.0f;  // from the feet to the top of the head
  float girth = 1.0f;   // widens the body and limbs
  bool halo = false;
  bool horns = false;
  bool wings = false;
  bool crown = false;
  kit::Vec4 accent{1.0f, 0.85f, 0.2f, 1};
};

/// Builds a character standing on its root's origin, facing +Z; returns its root. Without
/// `animated` the root has no Animator (an ancestor's controller poses it).
platform::SceneObject* BuildCharacter(platform::Engine& e, platform::SceneObject* parent,
                                      const std::string& name, const CharacterLook& look,
                                      bool animated = true);
/// The look of the player's stage model for a power level (1..10): grows brighter and bigger.
CharacterLook PlayerLook(int level);
/// The look of a follower of a stage (1..10).
CharacterLook FollowerLook(int stage);
/// A bystander: plain clothes in a colour from a small palette.
CharacterLook BystanderLook(int variant, bool hellSide);

}  // namespace Zundral::content
