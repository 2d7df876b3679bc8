// The game's figures as the scene builds them: every kind stands on its feet, with the parts the
// renderer poses and a face on the front of its head; the player's stages grow; a bystander's
// ragdoll takes on that bystander's looks part by part.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/Characters.h"
#include "content/PlayerRig.h"
#include "content/RoadObjects.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "render/CharacterPose.h"
#include "render/MeshLibrary.h"
#include "road/NPC.h"
#include "road/Ragdoll.h"

using namespace platform;
using namespace Zundral;
using namespace Zundral::content;
namespace render = soulroad::render;

namespace {

struct Figure {
  std::string label;
  SceneObject* root;
};

// Every figure of the game, through the builders and templates the scene uses. Roots stand at
// the origin unturned, so world space is the figure's own.
std::vector<Figure> AllFigures(Engine& e) {
  std::vector<Figure> all;
  for (int level = 1; level <= 10; ++level)
    all.push_back({"player stage " + std::to_string(level),
                   BuildCharacter(e, nullptr, "Stage", PlayerLook(level))});
  SceneObject* follower = FollowerTemplate()(e);
  for (int stage = 1; stage <= 10; ++stage)
    all.push_back({"follower stage " + std::to_string(stage),
                   follower->Find("Stage" + std::to_string(stage))});
  SceneObject* enemy = EnemyTemplate()(e);
  for (const char* model : {"Guardian", "Demon"}) all.push_back({model, enemy->Find(model)});
  SceneObject* partner = PartnerTemplate()(e);
  for (int v = 0; v < 3; ++v) {
    const std::string name = "Variant" + std::to_string(v);
    all.push_back({"partner " + name, partner->Find(name)});
  }
  SceneObject* row = e.CreateObject("Row");
  for (bool hell : {false, true})
    for (int v = 0; v < 6; ++v)
      all.push_back({std::string(hell ? "imp " : "bystander ") + std::to_string(v),
                     BuildBystander(e, row, v, hell)->Find("Model")});
  return all;
}

// Shown as part of its figure: every object from it up to the figure's root switched on (the
// root itself may be a stage model waiting hidden).
bool ShownIn(const SceneObject& o, const SceneObject& root) {
  for (const SceneObject* p = &o; p && p != &root; p = p->Parent())
    if (!p->ActiveSelf()) return false;
  return true;
}

void Walk(SceneObject& o, const std::function<void(SceneObject&)>& visit) {
  visit(o);
  for (const auto& child : o.Children()) Walk(*child, visit);
}

const render::MeshData& MeshOf(render::MeshKind kind) {
  static std::map<render::MeshKind, render::MeshData> meshes;
  auto it = meshes.find(kind);
  if (it == meshes.end()) it = meshes.emplace(kind, render::BuildMesh(kind)).first;
  return it->second;
}

// The box holding every shown mesh of a figure.
struct Bounds {
  Vec3 lo{1e9f}, hi{-1e9f};
};
Bounds BoundsOf(SceneObject& root) {
  Bounds b;
  Walk(root, [&](SceneObject& o) {
    auto* mesh = o.GetComponent<MeshRenderer>();
    if (!mesh || !ShownIn(o, root)) return;
    const Mat4 m = o.LocalToWorldMatrix();
    for (const render::MeshVertex& v : MeshOf(mesh->mesh).vertices) {
      Vec3 p(m * Vec4(v.position, 1));
      b.lo = glm::min(b.lo, p);
      b.hi = glm::max(b.hi, p);
    }
  });
  return b;
}

TEST(FigureTest, EveryFigureStandsOnItsFeetWithPosedPartsAndAFaceInFront) {
  Engine e;
  for (const Figure& f : AllFigures(e)) {
    SCOPED_TRACE(f.label);
    ASSERT_NE(f.root, nullptr);
    // The six posed parts once each, empty holders turning about their own origin.
    std::map<render::BodyPart, int> parts;
    Walk(*f.root, [&](SceneObject& o) {
      render::BodyPart part = render::PartFromName(o.name);
      if (part == render::BodyPart::Count) return;
      ++parts[part];
      EXPECT_EQ(o.GetComponent<MeshRenderer>(), nullptr) << o.name << " draws a mesh itself";
    });
    EXPECT_EQ(parts.size(), 6u);
    for (const auto& [part, count] : parts) EXPECT_EQ(count, 1) << static_cast<int>(part);

    // A part turned inside out or see-through would be drawn apart from the rest, in a call
    // of its own.
    Walk(*f.root, [&](SceneObject& o) {
      auto* mesh = o.GetComponent<MeshRenderer>();
      if (!mesh) return;
      EXPECT_GT(glm::determinant(glm::mat3(o.LocalToWorldMatrix())), 0) << o.name;
      EXPECT_GE(mesh->material().color.w, 1.0f) << o.name;
    });

    // Shoes on the ground: neither floating above it nor sunk into it.
    Bounds b = BoundsOf(*f.root);
    EXPECT_NEAR(b.lo.y, 0, 0.02f);

    // Two eyes on the skull's surface, on its front half, left eye on the left.
    SceneObject* skull = f.root->Find("Skull");
    ASSERT_NE(skull, nullptr);
    const Mat4 toSkull = glm::inverse(skull->LocalToWorldMatrix());
    float eyeX[2];
    int i = 0;
    for (const char* name : {"EyeL", "EyeR"}) {
      SceneObject* eye = f.root->Find(name);
      ASSERT_NE(eye, nullptr) << name;
      EXPECT_TRUE(ShownIn(*eye, *f.root)) << name;
      Vec3 onSkull(toSkull * Vec4(eye->Position(), 1));  // the skull is a unit-wide sphere
      EXPECT_GT(onSkull.z, 0.35f) << name << " is not on the face";
      EXPECT_NEAR(glm::length(onSkull), 0.5f, 0.04f) << name << " is off the skull's surface";
      eyeX[i++] = eye->Position().x;
    }
    EXPECT_LT(eyeX[0], eyeX[1]);
  }
}

TEST(FigureTest, PlayerStagesGrowStageByStageAndFollowersAreSmallerCopies) {
  Engine e;
  std::vector<Figure> all = AllFigures(e);
  float lastTop = 0, lastWidth = 0;
  for (int stage = 1; stage <= 10; ++stage) {
    SCOPED_TRACE(stage);
    Bounds player = BoundsOf(*all[static_cast<size_t>(stage - 1)].root);
    Bounds follower = BoundsOf(*all[static_cast<size_t>(stage + 9)].root);
    EXPECT_GT(player.hi.y, lastTop + 0.08f);
    EXPECT_GE(player.hi.x - player.lo.x, lastWidth);
    EXPECT_LT(follower.hi.y, player.hi.y * 0.8f);
    lastTop = player.hi.y;
    lastWidth = player.hi.x - player.lo.x;
  }
}

// The parts below an object, in order: name, mesh (or none), shown flag and colour.
std::string Shape(const SceneObject& o) {
  std::string s;
  for (const auto& child : o.Children()) {
    const auto* mesh = child->GetComponent<MeshRenderer>();
    s += child->name + (child->ActiveSelf() ? "+" : "-");
    if (mesh) {
      const Vec4& c = mesh->material().color;
      s += std::to_string(static_cast<int>(mesh->mesh)) + "#" + std::to_string(c.r) + "," +
           std::to_string(c.g) + "," + std::to_string(c.b);
    }
    s += "(" + Shape(*child) + ")";
  }
  return s;
}

TEST(FigureTest, ARagdollTakesOnTheLooksOfAnyBystanderPartByPart) {
  Engine e;
  SceneObject* row = e.CreateObject("Row");
  for (bool hell : {false, true})
    for (int v = 0; v < 12; ++v) {
      SCOPED_TRACE(std::to_string(v) + (hell ? " hell" : " heaven"));
      NPC* npc = BuildBystander(e, row, v, hell)->GetComponent<NPC>();
      Ragdoll* rag = BystanderRagdoll()(e)->GetComponent<Ragdoll>();
      rag->TakeShape(npc->_bones);
      ASSERT_EQ(rag->_bones.size(), npc->_bones.size());
      for (size_t b = 0; b < npc->_bones.size(); ++b)
        EXPECT_EQ(Shape(*rag->_bones[b]), Shape(*npc->_bones[b])) << npc->_bones[b]->name;
    }
}

}  // namespace
