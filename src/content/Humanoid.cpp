#include "content/Humanoid.h"

#include <cmath>
#include <string>

#include "engine/graphics/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

using namespace platform;

namespace Zundral::content {
namespace {

using kit::Mesh;

constexpr float kDegrees = 3.14159265f / 180;

// Measures of one figure: `u` is half its height, so a figure 2 high has u = 1; widths grow
// with the girth too.
struct Frame {
  float u, g;
  float Wide(float v) const { return v * u * g; }
  float Tall(float v) const { return v * u; }
};

SceneObject* Part(Engine& e, SceneObject* parent, const char* name, Mesh mesh, Vec3 at, Vec3 scale,
                  Vec4 color, Vec3 euler = Vec3(0)) {
  return kit::Part(e, parent, name, mesh, at, scale, color, euler);
}

Material& MaterialOf(SceneObject* o) { return o->GetComponent<MeshRenderer>()->material(); }

SceneObject* Glossy(SceneObject* o, float gloss) {
  MaterialOf(o).SetFloat("_Glossiness", gloss);
  return o;
}

// Lit, but glowing a little of its own colour: gold trims, halos, red eyes.
SceneObject* Glowing(SceneObject* o, float emission) {
  MaterialOf(o).SetFloat("_Emission", emission);
  return o;
}

SceneObject* Unlit(SceneObject* o) {
  MaterialOf(o).shader = "Unlit/Color";
  return o;
}

// Builds a part the look wears; under `everyPart` one it does not wear is built too, hidden.
template <class Build>
void Optional(const CharacterLook& look, bool worn, Build build) {
  if (!worn && !look.everyPart) return;
  SceneObject* o = build();
  if (!worn) o->SetActive(false);
}

// The skull's centre and radius in the Head holder's space.
struct Skull {
  Vec3 centre;
  float r;
  // A point on the skull's surface (slightly sunk into it by `depth`) along a direction.
  Vec3 On(Vec3 dir, float depth = 0.97f) const {
    return centre + glm::normalize(dir) * Vec3(1, 0.95f, 0.95f) * r * depth;
  }
};

void BuildFace(Engine& e, SceneObject* head, const CharacterLook& look, const Skull& s) {
  for (int side : {-1, 1}) {
    const float x = static_cast<float>(side);
    const Vec3 dir(0.34f * x, 0.1f, 0.93f);
    const Vec3 at = s.On(dir);
    SceneObject* eye = Part(e, head, side < 0 ? "EyeL" : "EyeR", Mesh::Sphere, at,
                            Vec3(0.24f, 0.32f, 0.14f) * s.r, look.eyes, Vec3(0, 20 * x, 0));
    if (look.redEyes) {
      Unlit(Glowing(eye, 0.6f));
      // Heavy brows slanting down to the nose make the glare angry.
      Part(e, head, "Brow", Mesh::Sphere, s.On(Vec3(0.3f * x, 0.44f, 0.86f), 1.0f),
           Vec3(0.5f, 0.14f, 0.16f) * s.r, kit::Rgb(20, 12, 16), Vec3(0, 20 * x, 26 * x));
    } else {
      Glossy(eye, 0.8f);
      // A glint high on the eye's outer side brings it to life.
      Unlit(Part(e, head, "Glint", Mesh::Sphere, at + Vec3(0.05f * x, 0.08f, 0.06f) * s.r,
                 Vec3(0.09f * s.r), Vec4(1)));
    }
  }
  if (look.smile) {
    // A ring tilted back into the face shows only its lower arc: a smile.
    Part(e, head, "Mouth", Mesh::Ring, s.On(Vec3(0, -0.36f, 0.93f), 0.96f),
         Vec3(0.36f, 0.5f, 0.36f) * s.r, kit::Rgb(110, 35, 40), Vec3(50, 0, 0));
  } else {
    // A wide dark grimace with two fangs hanging from its upper lip.
    const Vec3 at = s.On(Vec3(0, -0.4f, 0.92f), 0.98f);
    Part(e, head, "Mouth", Mesh::Sphere, at, Vec3(0.62f, 0.2f, 0.16f) * s.r, kit::Rgb(50, 8, 12));
    for (int side : {-1, 1})
      Part(e, head, "Fang", Mesh::Cone,
           at + Vec3(0.17f * static_cast<float>(side), -0.02f, 0.06f) * s.r,
           Vec3(0.1f, 0.1f, 0.1f) * s.r, kit::Rgb(250, 245, 230), Vec3(0, 0, 180));
  }
  if (look.blush)
    for (int side : {-1, 1})
      Part(e, head, "Cheek", Mesh::Sphere,
           s.On(Vec3(0.55f * static_cast<float>(side), -0.18f, 0.8f)),
           Vec3(0.26f, 0.16f, 0.1f) * s.r, kit::Rgb(255, 140, 160),
           Vec3(0, 35.0f * static_cast<float>(side), 0));
}

void BuildHair(Engine& e, SceneObject* head, const CharacterLook& look, const Skull& s) {
  const bool any = look.hairStyle != CharacterLook::Hair::None;
  Optional(look, any, [&] {
    return Part(e, head, "Hair", Mesh::Sphere, s.centre + Vec3(0, 0.3f, -0.2f) * s.r,
                Vec3(2.1f, 1.72f, 2.02f) * s.r, look.hair);
  });
  Optional(look, look.hairStyle == CharacterLook::Hair::Long, [&] {
    return Part(e, head, "HairBack", Mesh::Sphere, s.centre + Vec3(0, -0.5f, -0.55f) * s.r,
                Vec3(1.85f, 2.3f, 1.0f) * s.r, look.hair);
  });
  if (look.hairStyle == CharacterLook::Hair::Spiky)
    for (int i = 0; i < 3; ++i) {
      const float a = static_cast<float>(i - 1);
      Part(e, head, "Tuft", Mesh::Cone, s.centre + Vec3(0.42f * a, 0.95f, -0.25f) * s.r,
           Vec3(0.34f, 0.34f, 0.34f) * s.r, look.hair, Vec3(-35, 0, -28 * a));
    }
  Optional(look, look.hat, [&] {
    SceneObject* hat = kit::Empty(e, head, "Hat", s.centre);
    Part(e, hat, "Cap", Mesh::Sphere, Vec3(0, 0.42f, -0.04f) * s.r, Vec3(2.12f, 1.3f, 2.12f) * s.r,
         look.cloak);
    Part(e, hat, "Peak", Mesh::Sphere, Vec3(0, 0.4f, 0.82f) * s.r, Vec3(1.3f, 0.16f, 1.1f) * s.r,
         look.cloak, Vec3(-8, 0, 0));
    return hat;
  });
}

void BuildHeadwear(Engine& e, SceneObject* head, const CharacterLook& look, const Skull& s) {
  Optional(look, look.horns, [&] {
    SceneObject* horns = kit::Empty(e, head, "Horns", s.centre);
    for (int side : {-1, 1}) {
      const float x = static_cast<float>(side);
      Part(e, horns, "Horn", Mesh::Cone, Vec3(0.5f * x, 0.85f, 0.1f) * s.r,
           Vec3(0.36f, 0.62f, 0.36f) * s.r, look.accent, Vec3(12, 0, 30 * x));
    }
    return horns;
  });
  if (look.crown) {
    SceneObject* crown = kit::Empty(e, head, "Crown", s.centre + Vec3(0, 0.72f, 0) * s.r);
    Glowing(
        Part(e, crown, "Band", Mesh::Cylinder, Vec3(0), Vec3(1.6f, 0.12f, 1.6f) * s.r, look.accent),
        0.25f);
    for (int i = 0; i < 5; ++i) {
      const float a = (-60.0f + 30.0f * static_cast<float>(i)) * kDegrees;  // across the front
      const Vec3 rim(std::sin(a) * 0.8f, 0.3f, std::cos(a) * 0.8f);
      Glowing(Part(e, crown, "Point", Mesh::Cone, rim * s.r, Vec3(0.22f, 0.26f, 0.22f) * s.r,
                   look.accent),
              0.25f);
    }
    Glossy(Part(e, crown, "Jewel", Mesh::Sphere, Vec3(0, 0, 0.8f) * s.r, Vec3(0.28f) * s.r,
                kit::Rgb(230, 40, 70)),
           0.9f);
  }
  if (look.halo) {
    const float lift = look.crown ? 1.75f : 1.45f;
    Unlit(Glowing(Part(e, head, "Halo", Mesh::Ring, s.centre + Vec3(0, lift, -0.1f) * s.r,
                       Vec3(1.7f, 1.2f, 1.7f) * s.r, look.accent, Vec3(-12, 0, 0)),
                  0.5f));
  }
  if (look.flower) {
    SceneObject* flower = kit::Empty(e, head, "Flower", s.On(Vec3(0.62f, 0.62f, 0.3f), 1.02f));
    flower->SetLocalEulerAngles(Vec3(0, 50, -30));
    for (int i = 0; i < 5; ++i) {
      const float a = 72.0f * static_cast<float>(i) * kDegrees;
      Part(e, flower, "Petal", Mesh::Sphere, Vec3(std::cos(a), std::sin(a), 0) * (0.26f * s.r),
           Vec3(0.3f, 0.3f, 0.12f) * s.r, kit::Rgb(255, 255, 255));
    }
    Part(e, flower, "Bud", Mesh::Sphere, Vec3(0, 0, 0.04f) * s.r, Vec3(0.26f, 0.26f, 0.16f) * s.r,
         kit::Rgb(255, 210, 60));
  }
}

void BuildBodywear(Engine& e, SceneObject* body, const CharacterLook& look, const Frame& f) {
  if (look.dress)
    Part(e, body, "Skirt", Mesh::Cone, Vec3(0, f.Tall(0.02f), 0),
         Vec3(f.Wide(0.84f), f.Tall(0.52f), f.Wide(0.68f)), look.cloak);
  if (look.belt)
    Glowing(Part(e, body, "Belt", Mesh::Ring, Vec3(0, f.Tall(0.1f), 0),
                 Vec3(f.Wide(0.62f), f.Tall(0.5f), f.Wide(0.44f)), look.accent),
            0.25f);
  if (look.heart) {
    // Two round lobes over a cone pointing down, standing out of the chest.
    SceneObject* heart = kit::Empty(e, body, "Heart", Vec3(0, f.Tall(0.44f), f.Wide(0.22f)));
    heart->SetLocalScale(Vec3(1.35f * f.u));
    const Vec4 red = kit::Rgb(235, 45, 85);
    for (int side : {-1, 1})
      Glossy(Part(e, heart, "Lobe", Mesh::Sphere, Vec3(0.055f * static_cast<float>(side), 0.03f, 0),
                  Vec3(0.13f, 0.13f, 0.08f), red),
             0.6f);
    Glossy(Part(e, heart, "Tip", Mesh::Cone, Vec3(0, -0.06f, 0), Vec3(0.23f, 0.1f, 0.08f), red,
                Vec3(0, 0, 180)),
           0.6f);
  }
  if (look.spikes) {
    for (int side : {-1, 1}) {
      const float x = static_cast<float>(side);
      for (int i = 0; i < 2; ++i)
        Part(e, body, "Spike", Mesh::Cone,
             Vec3(x * f.Wide(0.2f + 0.1f * static_cast<float>(i)), f.Tall(0.68f), 0),
             Vec3(f.Wide(0.08f), f.Tall(0.1f), f.Wide(0.08f)), look.accent,
             Vec3(0, 0, -x * (20.0f + 25.0f * static_cast<float>(i))));
    }
    for (int i = 0; i < 3; ++i)
      Part(e, body, "Spike", Mesh::Cone,
           Vec3(0, f.Tall(0.55f - 0.17f * static_cast<float>(i)), -f.Wide(0.2f)),
           Vec3(f.Wide(0.07f), f.Tall(0.09f), f.Wide(0.07f)), look.accent, Vec3(-40, 0, 0));
  }
  if (look.cape)
    // A limb turned wide end down, flattened, hanging off the shoulders and flaring back.
    Part(e, body, "Cape", Mesh::Limb, Vec3(0, f.Tall(0.3f), -f.Wide(0.25f)),
         Vec3(f.Wide(0.66f), f.Tall(0.52f), f.Tall(0.07f)), look.cloak, Vec3(10, 0, 180));
  if (look.wings)
    for (int side : {-1, 1}) {
      const float x = static_cast<float>(side);
      const float span = look.wingSpan;
      // Three feathers fanning out and up from between the shoulder blades, swept back.
      for (int i = 0; i < 3; ++i) {
        const float rise = 15.0f + 22.0f * static_cast<float>(i);
        const float length = (0.95f - 0.15f * static_cast<float>(i)) * span;
        const float a = rise * kDegrees;
        const Vec3 at(x * (f.Wide(0.1f) + f.Tall(length * 0.5f) * std::cos(a)),
                      f.Tall(0.55f + length * 0.5f * std::sin(a)), -f.Wide(0.36f));
        Vec4 color = i == 0 ? look.cloak : kit::Rgb(255, 255, 255);
        Part(e, body, "Feather", Mesh::Sphere, at,
             Vec3(f.Tall(length), f.Tall(0.26f * span), f.Tall(0.07f)), color,
             Vec3(0, 24 * x, rise * x));
      }
    }
}

void BuildClub(Engine& e, SceneObject* arm, const CharacterLook& look, const Frame& f) {
  // Held at the fist, its heavy end forward and down while the arm hangs.
  SceneObject* club = kit::Empty(e, arm, "Club", Vec3(0, -f.Tall(0.6f), 0));
  club->SetLocalEulerAngles(Vec3(116, 0, 0));
  const float head = f.Tall(0.62f);
  Part(e, club, "Cudgel", Mesh::Limb, Vec3(0, f.Tall(0.36f), 0),
       Vec3(f.Tall(0.32f), f.Tall(0.44f), f.Tall(0.32f)), kit::Rgb(120, 78, 48));
  const Vec3 out[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  const Vec3 turn[4] = {{0, 0, -90}, {0, 0, 90}, {90, 0, 0}, {-90, 0, 0}};
  for (int i = 0; i < 4; ++i)
    Part(e, club, "Stud", Mesh::Cone, Vec3(0, head, 0) + out[i] * f.Tall(0.16f),
         Vec3(f.Tall(0.08f), f.Tall(0.1f), f.Tall(0.08f)), look.accent, turn[i]);
}

}  // namespace

void BuildHumanoid(Engine& e, SceneObject* root, const CharacterLook& look) {
  const Frame f{look.height * 0.5f, look.girth};
  const float hip = f.Tall(0.9f);
  const float shoulder = hip + f.Tall(0.66f);

  // Trunk: the pelvis in the trousers' colour under a rounded torso in the shirt's.
  SceneObject* body = kit::Empty(e, root, "Body", Vec3(0, hip, 0));
  Part(e, body, "Pelvis", Mesh::Sphere, Vec3(0, f.Tall(0.02f), 0),
       Vec3(f.Wide(0.62f), f.Tall(0.3f), f.Wide(0.44f)), look.dress ? look.cloak : look.trousers);
  Part(e, body, "Torso", Mesh::Torso, Vec3(0, f.Tall(0.31f), 0),
       Vec3(f.Wide(0.66f), f.Tall(0.39f), f.Wide(0.46f)), look.shirt);
  BuildBodywear(e, body, look, f);

  // Head: a big round skull sitting on the shoulders, its face towards +Z.
  SceneObject* head = kit::Empty(e, root, "Head", Vec3(0, shoulder + f.Tall(0.24f), 0));
  const Skull skull{Vec3(0, f.Tall(0.06f), 0), f.Tall(0.28f) * look.headScale};
  Part(e, head, "Skull", Mesh::Sphere, skull.centre, Vec3(2, 1.9f, 1.9f) * skull.r, look.skin);
  BuildFace(e, head, look, skull);
  BuildHair(e, head, look, skull);
  BuildHeadwear(e, head, look, skull);

  for (int side : {-1, 1}) {
    const float x = static_cast<float>(side);
    // Legs from the hip joint down to shoes resting on the ground, toes forward.
    SceneObject* leg =
        kit::Empty(e, root, side < 0 ? "LeftLeg" : "RightLeg", Vec3(x * f.Wide(0.16f), hip, 0));
    Part(e, leg, "Thigh", Mesh::Limb, Vec3(0, f.Tall(0.05f - 0.425f), 0),
         Vec3(f.Wide(0.3f), f.Tall(0.425f), f.Wide(0.3f)), look.trousers);
    Part(e, leg, "Shoe", Mesh::Sphere, Vec3(0, f.Tall(0.085f) - hip, f.Wide(0.07f)),
         Vec3(f.Wide(0.29f), f.Tall(0.17f), f.Wide(0.44f)), look.shoes);
    // Arms from the shoulder down to a round hand at the hip.
    SceneObject* arm = kit::Empty(e, root, side < 0 ? "LeftArm" : "RightArm",
                                  Vec3(x * f.Wide(0.43f), shoulder - f.Tall(0.1f), 0));
    Part(e, arm, "Sleeve", Mesh::Limb, Vec3(0, f.Tall(0.06f - 0.31f), 0),
         Vec3(f.Wide(0.23f), f.Tall(0.31f), f.Wide(0.23f)), look.shirt);
    Part(e, arm, "Hand", Mesh::Sphere, Vec3(0, -f.Tall(0.6f), 0),
         Vec3(f.Wide(0.2f), f.Tall(0.2f), f.Wide(0.2f)), look.skin);
    if (look.club && side > 0) BuildClub(e, arm, look, f);
  }
}

}  // namespace Zundral::content
