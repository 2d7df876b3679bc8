/*
 * Turns a small description of proportions, colours and ornaments into a figure made of primitive
 * meshes under named pivots. The look functions only fill in a CharacterLook and create no
 * objects; BuildCharacter reads that look once and adds the parts to the scene. Followers start
 * from the player's look of the same stage and then override part of it, so a change to the
 * player's palette or girth reaches them too.
 */
#include "content/Characters.h"

#include <algorithm>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "player/AnimationStates.h"

using namespace platform;

namespace Zundral::content {

// Body, head, arms and legs are siblings under the root, so turning one pivot doesn't carry the
// others along. Vertical sizes follow the height, while the widths of torso and limbs follow the
// girth alone.
SceneObject* BuildCharacter(Engine& e, SceneObject* parent, const std::string& name,
                            const CharacterLook& look, bool animated) {
  using kit::Part;
  const float h = look.height;
  const float g = look.girth;
  SceneObject* root = kit::Empty(e, parent, name);
  if (animated) AddAnimationStates(*root->AddComponent<Animator>());

  // The fractions add up to the full height. At height 2 the hip is at 0.9, the shoulder at 1.56
  // and the 0.4 head is centred at 1.8, which puts its top at 2.0.
  const float hip = h * 0.45f;
  const float legLen = hip;
  const float bodyLen = h * 0.33f;
  const float shoulder = hip + bodyLen;
  const float headSize = h * 0.2f;

  SceneObject* body = kit::Empty(e, root, "Body", Vec3(0, hip, 0));
  Part(e, body, "Torso", kit::Mesh::Capsule, Vec3(0, bodyLen * 0.5f, 0),
       Vec3(0.55f * g, bodyLen * 0.5f, 0.35f * g), look.body);
  SceneObject* head = kit::Empty(e, root, "Head", Vec3(0, shoulder + headSize * 0.6f, 0));
  Part(e, head, "Face", kit::Mesh::Sphere, Vec3(0), Vec3(headSize), look.head);
  Part(e, head, "EyeL", kit::Mesh::Sphere, Vec3(-0.07f * h, 0.02f * h, headSize * 0.45f),
       Vec3(0.04f * h), kit::Rgb(30, 30, 40));
  Part(e, head, "EyeR", kit::Mesh::Sphere, Vec3(0.07f * h, 0.02f * h, headSize * 0.45f),
       Vec3(0.04f * h), kit::Rgb(30, 30, 40));

  // Each limb's mesh hangs half its length below its pivot, so that rotating the pivot swings the
  // limb from the hip or shoulder and not about its middle.
  for (int side : {-1, 1}) {
    const float x = static_cast<float>(side);
    SceneObject* leg =
        kit::Empty(e, root, side < 0 ? "LeftLeg" : "RightLeg", Vec3(0.15f * g * x, hip, 0));
    Part(e, leg, "Shin", kit::Mesh::Capsule, Vec3(0, -legLen * 0.5f, 0),
         Vec3(0.2f * g, legLen * 0.5f, 0.2f * g), look.limbs);
    SceneObject* arm = kit::Empty(e, root, side < 0 ? "LeftArm" : "RightArm",
                                  Vec3(0.38f * g * x, shoulder - 0.05f * h, 0));
    Part(e, arm, "Sleeve", kit::Mesh::Capsule, Vec3(0, -bodyLen * 0.45f, 0),
         Vec3(0.16f * g, bodyLen * 0.45f, 0.16f * g), look.limbs);
  }

  if (look.halo)
    Part(e, head, "Halo", kit::Mesh::Cylinder, Vec3(0, headSize * 0.75f, 0),
         Vec3(headSize * 0.9f, 0.02f, headSize * 0.9f), look.accent);
  // The spikes run from -0.3 to 0.3 of the head size in steps of 0.15, centred on the head.
  if (look.crown)
    for (int i = 0; i < 5; ++i)
      Part(e, head, "CrownSpike", kit::Mesh::Cube,
           Vec3(-headSize * 0.3f + headSize * 0.15f * static_cast<float>(i), headSize * 0.55f, 0),
           Vec3(headSize * 0.1f, headSize * 0.3f, headSize * 0.1f), look.accent);
  // The opposite signs of the tilt lean both horns outwards.
  if (look.horns)
    for (int side : {-1, 1})
      Part(e, head, "Horn", kit::Mesh::Capsule,
           Vec3(headSize * 0.35f * static_cast<float>(side), headSize * 0.5f, 0),
           Vec3(headSize * 0.12f, headSize * 0.25f, headSize * 0.12f), look.accent,
           Vec3(0, 0, -20.0f * static_cast<float>(side)));
  // Wings hang from the body pivot, behind the back at negative Z, and move with it; their
  // translucent white ignores the look's colours.
  if (look.wings)
    for (int side : {-1, 1})
      Part(e, body, "Wing", kit::Mesh::Cube,
           Vec3(0.45f * g * static_cast<float>(side), bodyLen * 0.6f, -0.25f * g),
           Vec3(0.7f * g, bodyLen * 0.9f, 0.05f), Vec4(1, 1, 1, 0.85f),
           Vec3(0, 25.0f * static_cast<float>(side), 15.0f * static_cast<float>(side)));
  return root;
}

CharacterLook PlayerLook(int level) {
  // Ten stages from a pale little soul to a radiant champion.
  static const kit::Vec4 kBody[10] = {kit::Rgb(190, 190, 200), kit::Rgb(120, 170, 230),
                                      kit::Rgb(90, 200, 170),  kit::Rgb(120, 210, 90),
                                      kit::Rgb(230, 200, 70),  kit::Rgb(240, 150, 60),
                                      kit::Rgb(230, 80, 90),   kit::Rgb(190, 80, 200),
                                      kit::Rgb(110, 90, 230),  kit::Rgb(255, 215, 80)};
  // The clamp keeps the table index in 0..9: level 0 gives 0 and level 12 gives 9. Level 5 gives
  // index 4, height 2.48, girth 1.2, a halo and wings but no crown.
  int i = std::clamp(level, 1, 10) - 1;
  CharacterLook look;
  look.body = kBody[i];
  look.limbs = kBody[i] * Vec4(0.85f, 0.85f, 0.85f, 1);
  look.height = 2.0f + 0.12f * static_cast<float>(i);
  look.girth = 1.0f + 0.05f * static_cast<float>(i);
  look.halo = level >= 3;
  look.wings = level >= 5;
  look.crown = level >= 8;
  look.accent = level >= 10 ? kit::Rgb(255, 250, 200) : kit::Rgb(255, 215, 60);
  return look;
}

CharacterLook FollowerLook(int stage) {
  CharacterLook look = PlayerLook(stage);
  // Runs from 1.3 to 2.02, so a follower stays shorter than the player at the same stage.
  look.height = 1.3f + 0.08f * static_cast<float>(std::clamp(stage, 1, 10) - 1);
  look.wings = false;
  look.crown = false;
  look.halo = stage >= 4;
  return look;
}

CharacterLook BystanderLook(int variant, bool hellSide) {
  static const kit::Vec4 kHeaven[4] = {kit::Rgb(240, 240, 250), kit::Rgb(200, 225, 255),
                                       kit::Rgb(255, 235, 200), kit::Rgb(220, 255, 230)};
  static const kit::Vec4 kHell[4] = {kit::Rgb(120, 40, 40), kit::Rgb(80, 30, 60),
                                     kit::Rgb(140, 70, 30), kit::Rgb(60, 40, 40)};
  CharacterLook look;
  // The mask repeats the colours every four variants and the height below repeats every three, so
  // the pairs recur after twelve. Variant 5 takes colour 1 and height 1.9.
  look.body = (hellSide ? kHell : kHeaven)[variant & 3];
  look.limbs = look.body * Vec4(0.8f, 0.8f, 0.8f, 1);
  look.head = hellSide ? kit::Rgb(200, 120, 110) : kit::Rgb(250, 220, 195);
  look.height = 1.7f + 0.1f * static_cast<float>(variant % 3);
  look.horns = hellSide;
  look.accent = kit::Rgb(60, 20, 20);
  return look;
}

}  // namespace Zundral::content
