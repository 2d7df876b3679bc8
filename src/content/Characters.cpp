/*
 * Turns a level, a stage, a variant number or a side of the road into a filled-in CharacterLook,
 * and builds a figure from such a look. The look functions only compute a description;
 * BuildCharacter creates the scene objects and passes the look on to BuildHumanoid. Followers
 * start from the player's look, so a change to a player stage reaches them too. Nothing here draws
 * random numbers or keeps changing state, so the same arguments give the same look again.
 */
#include "content/Characters.h"

#include <algorithm>
#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/scene/Engine.h"
#include "player/AnimationStates.h"

using namespace platform;

namespace Zundral::content {
namespace {

using kit::Rgb;
using Hair = CharacterLook::Hair;

// A well-mixed number from a small one, so neighbouring variants differ in every choice.
uint32_t Mix(int variant, uint32_t salt) {
  // Unsigned arithmetic wraps on overflow, so a negative or large variant still gives a defined,
  // repeatable number. The salt separates the choices made for one variant.
  uint32_t h = static_cast<uint32_t>(variant) * 2654435761u + salt * 40503u;
  h ^= h >> 15;
  h *= 2246822519u;
  h ^= h >> 13;
  return h;
}

// The palette's length is deduced from the array, so adding a colour needs no other edit, but it
// changes which colour existing variants get. The result refers into the palette, which must
// outlive it.
template <size_t N>
const Vec4& Pick(const Vec4 (&palette)[N], int variant, uint32_t salt) {
  return palette[Mix(variant, salt) % N];
}

// Scales the colour channels and leaves alpha alone, so a darkened colour does not turn
// see-through.
Vec4 Shade(const Vec4& c, float k) { return Vec4(Vec3(c) * k, c.w); }

}  // namespace

SceneObject* BuildCharacter(Engine& e, SceneObject* parent, const std::string& name,
                            const CharacterLook& look, bool animated) {
  SceneObject* root = kit::Empty(e, parent, name);
  if (animated) AddAnimationStates(*root->AddComponent<Animator>());
  BuildHumanoid(e, root, look);
  return root;
}

CharacterLook PlayerLook(int level) {
  // Ten stages from a small soul in pale blue-grey and sky blue, through ever deeper blues with a
  // halo, a golden belt, wings, a cape and a crown, to a tall champion in white and gold.
  struct Stage {
    Vec4 shirt, trousers, shoes, cloak;
  };
  // One row per level, with level 1 in row 0. The clamp below relies on there being ten rows.
  static const Stage kStages[10] = {
      {Rgb(196, 204, 228), Rgb(140, 185, 240), Rgb(70, 110, 190), Rgb(140, 185, 240)},
      {Rgb(160, 205, 255), Rgb(245, 248, 255), Rgb(60, 100, 190), Rgb(160, 205, 255)},
      {Rgb(100, 170, 255), Rgb(245, 248, 255), Rgb(50, 90, 180), Rgb(100, 170, 255)},
      {Rgb(70, 145, 250), Rgb(245, 248, 255), Rgb(40, 75, 170), Rgb(70, 145, 250)},
      {Rgb(50, 125, 245), Rgb(245, 248, 255), Rgb(35, 65, 160), Rgb(120, 190, 255)},
      {Rgb(35, 105, 235), Rgb(245, 248, 255), Rgb(30, 55, 150), Rgb(120, 190, 255)},
      {Rgb(30, 90, 225), Rgb(245, 248, 255), Rgb(250, 250, 255), Rgb(25, 60, 180)},
      {Rgb(25, 80, 215), Rgb(250, 250, 255), Rgb(250, 250, 255), Rgb(20, 50, 165)},
      {Rgb(248, 250, 255), Rgb(30, 90, 225), Rgb(255, 210, 80), Rgb(25, 60, 180)},
      {Rgb(255, 255, 255), Rgb(255, 250, 235), Rgb(255, 205, 70), Rgb(255, 200, 60)},
  };
  // Levels out of range take the nearest stage: 0 gives row 0 and 14 gives row 9. The tests on the
  // unclamped `level` below agree with this, as their thresholds lie between 3 and 10.
  const int i = std::clamp(level, 1, 10) - 1;
  const Stage& s = kStages[i];
  CharacterLook look;
  look.shirt = s.shirt;
  look.trousers = s.trousers;
  look.shoes = s.shoes;
  look.cloak = s.cloak;
  look.skin = Rgb(255, 221, 192);
  // These two tests use the zero-based index: hair turns golden at level 7 and spiky at level 4.
  look.hair = i < 6 ? Rgb(125, 80, 45) : Rgb(255, 205, 90);
  look.hairStyle = i < 3 ? Hair::Short : Hair::Spiky;
  // Height runs from 2.0 at level 1 to 3.08 at level 10, girth from 1.0 to 1.45.
  look.height = 2.0f + 0.12f * static_cast<float>(i);
  look.girth = 1.0f + 0.05f * static_cast<float>(i);
  look.halo = level >= 3;
  look.belt = level >= 4;
  look.wings = level >= 5;
  // Counts from level 5, where the wings first appear: 0.7 there, 1.3 at level 10. The max keeps
  // lower levels at 0.7.
  look.wingSpan = 0.7f + 0.12f * static_cast<float>(std::max(i - 4, 0));
  look.cape = level >= 7;
  look.crown = level >= 8;
  look.accent = level >= 10 ? Rgb(255, 236, 140) : Rgb(255, 205, 60);
  return look;
}

// Keeps everything else of the player's stage, girth and wings included. Only the height and head
// scale are replaced: stage 10 stands 2.02 high against the player's 3.08.
CharacterLook FollowerLook(int stage) {
  CharacterLook look = PlayerLook(stage);
  look.height = 1.3f + 0.08f * static_cast<float>(std::clamp(stage, 1, 10) - 1);
  look.headScale = 1.12f;  // a little younger than the leader
  return look;
}

// Sets what both kinds share first, then the side's own colours, hair and height. Horns are
// switched on for the demon only.
CharacterLook EnemyLook(bool hellSide) {
  CharacterLook look;
  look.girth = 1.45f;
  look.headScale = 0.85f;  // a small head on a big body
  look.redEyes = true;
  look.smile = false;
  look.club = true;
  look.spikes = true;
  look.eyes = Rgb(255, 40, 30);
  if (hellSide) {
    // A demon: dark crimson hide and leather, ivory horns and spikes.
    look.skin = Rgb(175, 45, 45);
    look.shirt = Rgb(62, 45, 78);
    look.trousers = Rgb(38, 30, 44);
    look.shoes = Rgb(25, 15, 18);
    look.hair = Rgb(25, 10, 12);
    look.hairStyle = Hair::None;
    look.horns = true;
    look.accent = Rgb(235, 220, 190);
    look.height = 2.4f;
  } else {
    // A fallen guardian: dark purple armour over charcoal, steel spikes.
    look.skin = Rgb(125, 110, 150);
    look.shirt = Rgb(72, 55, 105);
    look.trousers = Rgb(45, 40, 55);
    look.shoes = Rgb(28, 26, 34);
    look.hair = Rgb(60, 58, 72);  // a crested helmet of dark steel
    look.hairStyle = Hair::Spiky;
    look.accent = Rgb(200, 200, 215);
    look.height = 2.3f;
  }
  return look;
}

CharacterLook PartnerLook(int variant) {
  static const Vec4 kDress[3] = {Rgb(255, 105, 170), Rgb(255, 160, 205), Rgb(225, 75, 150)};
  static const Vec4 kHair[3] = {Rgb(250, 200, 90), Rgb(120, 70, 40), Rgb(45, 32, 38)};
  // Out-of-range variants clamp instead of wrapping, so 7 gives the third partner. One index picks
  // both dress and hair, which keeps the pairs fixed.
  const size_t v = static_cast<size_t>(std::clamp(variant, 0, 2));
  CharacterLook look;
  look.shirt = kDress[v];
  look.cloak = kDress[v];
  look.trousers = Rgb(255, 224, 200);  // bare legs under the skirt
  look.shoes = Rgb(200, 40, 90);
  look.hair = kHair[v];
  look.hairStyle = Hair::Long;
  look.dress = true;
  look.heart = true;
  look.flower = true;
  look.blush = true;
  look.height = 1.9f;
  look.girth = 0.92f;
  look.headScale = 1.08f;
  return look;
}

CharacterLook BystanderLook(int variant, bool hellSide) {
  static const Vec4 kShirts[10] = {Rgb(220, 60, 60),  Rgb(245, 150, 40),  Rgb(245, 210, 60),
                                   Rgb(90, 180, 90),  Rgb(40, 170, 160),  Rgb(70, 120, 210),
                                   Rgb(150, 90, 190), Rgb(240, 240, 235), Rgb(130, 130, 140),
                                   Rgb(160, 110, 70)};
  static const Vec4 kTrousers[5] = {Rgb(60, 90, 150), Rgb(190, 170, 120), Rgb(45, 45, 55),
                                    Rgb(120, 120, 130), Rgb(110, 75, 50)};
  static const Vec4 kSkin[5] = {Rgb(255, 224, 196), Rgb(240, 195, 155), Rgb(200, 145, 100),
                                Rgb(150, 100, 70), Rgb(105, 70, 50)};
  static const Vec4 kImpSkin[3] = {Rgb(215, 110, 100), Rgb(190, 85, 85), Rgb(225, 135, 110)};
  static const Vec4 kHair[6] = {Rgb(30, 25, 25),  Rgb(95, 60, 35),    Rgb(235, 200, 110),
                                Rgb(180, 80, 40), Rgb(170, 170, 175), Rgb(60, 40, 30)};
  static const Vec4 kShoes[3] = {Rgb(40, 40, 45), Rgb(235, 235, 235), Rgb(120, 70, 40)};
  static const Hair kStyles[3] = {Hair::Short, Hair::Long, Hair::None};
  CharacterLook look;
  look.everyPart = true;
  // The hell side wears the same clothes in duskier colours, under little horns.
  const float dusk = hellSide ? 0.72f : 1.0f;
  // Shirts and trousers step through their palettes, so neighbours in a row never match.
  const auto step = [variant](int stride, size_t n) {
    // The second remainder brings negative variants into range: for -1 with stride 7 and 10
    // colours, -7 becomes 3.
    return static_cast<size_t>(((variant * stride) % static_cast<int>(n) + static_cast<int>(n)) %
                               static_cast<int>(n));
  };
  // Each stride shares no factor with its palette's length, so every colour comes up before one
  // repeats: variants 0, 1, 2 take shirts 0, 7, 4 and trousers 0, 3, 1.
  look.shirt = Shade(kShirts[step(7, 10)], dusk);
  look.trousers = Shade(kTrousers[step(3, 5)], dusk);
  // From here most choices are hashed, each with its own salt; sharing a salt would tie two
  // choices together. Neighbours may match in these.
  look.skin = hellSide ? Pick(kImpSkin, variant, 3) : Pick(kSkin, variant, 3);
  look.hair = Pick(kHair, variant, 4);
  look.shoes = Pick(kShoes, variant, 5);
  look.hairStyle = kStyles[Mix(variant, 6) % 3];
  look.hat = Mix(variant, 7) % 4 == 0;
  look.cloak = Shade(Pick(kShirts, variant, 8), dusk);  // the hat's colour
  // Four builds: 0.92, 0.98, 1.04 and 1.10.
  look.girth = 0.92f + 0.06f * static_cast<float>(Mix(variant, 9) % 4);
  look.height = 1.7f + 0.1f * static_cast<float>(variant % 3);
  look.horns = hellSide;
  look.accent = Rgb(70, 25, 25);
  return look;
}

}  // namespace Zundral::content
