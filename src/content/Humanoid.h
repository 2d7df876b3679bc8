#pragma once
// The one body every figure of the game is built on: a rounded torso over a pelvis, a head with
// a face, arms ending in hands and legs ending in shoes, and whatever a look wears or carries.
//
// The parts hang from the holders the renderer poses (see render/CharacterPose.h): "Body" at the
// hip, "Head" at the neck, "LeftArm" and "RightArm" at the shoulders, "LeftLeg" and "RightLeg"
// at the hips. Every holder is an empty object turning about its own origin; no other object of
// a figure takes one of those names. Proportions follow the height and the girth, so a small
// figure is a scaled copy of a big one. No part has a negative scale or a translucent colour,
// which would split the figure's meshes over more draw calls.
#include "content/SceneKit.h"

namespace platform {
class Engine;
class SceneObject;
}  // namespace platform

namespace Zundral::content {

/// How a figure looks; sizes in world units, colours as linear RGBA with alpha 1.
struct CharacterLook {
  kit::Vec4 skin{1.0f, 0.86f, 0.74f, 1};
  kit::Vec4 shirt{0.9f, 0.9f, 0.95f, 1};     // torso and sleeves
  kit::Vec4 trousers{0.8f, 0.8f, 0.85f, 1};  // pelvis and legs
  kit::Vec4 shoes{0.3f, 0.3f, 0.35f, 1};
  kit::Vec4 hair{0.35f, 0.22f, 0.12f, 1};
  kit::Vec4 eyes{0.08f, 0.08f, 0.12f, 1};
  kit::Vec4 accent{1.0f, 0.85f, 0.2f, 1};  // halo, crown, belt, horns, spikes
  kit::Vec4 cloak{0.2f, 0.4f, 0.9f, 1};    // cape, dress, wings' tips
  float height = 2.0f;                     // from the feet to the top of the head
  float girth = 1.0f;                      // widens the body and limbs
  float headScale = 1;                     // a bigger head reads younger and friendlier
  enum class Hair { None, Short, Long, Spiky };
  Hair hairStyle = Hair::Short;
  bool redEyes = false;  // glowing, under angry brows
  bool smile = true;
  bool halo = false;
  bool horns = false;
  bool wings = false;
  float wingSpan = 1;  // wings' size, relative to the body
  bool crown = false;
  bool cape = false;
  bool belt = false;
  bool spikes = false;  // on the shoulders and the back
  bool club = false;    // in the right hand
  bool heart = false;   // on the chest
  bool flower = false;  // in the hair
  bool dress = false;   // a skirt flaring from the waist to the knees
  bool hat = false;     // a cap with a peak
  bool blush = false;   // rosy cheeks
  /// Build every part an everyday figure may wear (long hair, hat, horns) and hide those not
  /// worn, so that all such figures have the same parts in the same order: a ragdoll built once
  /// takes on any of them part by part.
  bool everyPart = false;
};

/// Builds the figure's parts under `root` (its origin at the feet, facing +Z).
void BuildHumanoid(platform::Engine& e, platform::SceneObject* root, const CharacterLook& look);

}  // namespace Zundral::content
