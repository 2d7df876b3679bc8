// Bystanders: death on the player's touch, the ragdoll that falls away, the soul trail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/Trail.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "player/PlayerController.h"
#include "road/NPC.h"
#include "road/Ragdoll.h"
#include "road/SoulVFX.h"

using namespace platform;
using namespace Zundral;

namespace {

// Frames of 0.1 s: the soul's steering factor clamps to 1, so every frame it lands exactly on the
// point it steers to and its path can be checked exactly.
constexpr float kFrame = 0.1f;

class BystanderTest : public ::testing::Test {
 protected:
  Engine engine;
  SceneObject* soulPoint = nullptr;
  NPC* npc = nullptr;
  int ragdollsMade = 0, soulsMade = 0;
  // Shared by every bystander of the test, as the game's are.
  Template ragdoll, soul;

  void SetUp() override {
    ragdoll = [this](Engine& e) {
      ++ragdollsMade;
      SceneObject* body = e.CreateObject("Ragdoll");
      auto* rag = body->AddComponent<Ragdoll>();
      for (int i = 0; i < 3; ++i) {
        SceneObject* bone = e.CreateObject("RagBone", body);
        if (i < 2) {
          auto* rb = bone->AddComponent<Rigidbody>();
          rb->mass = 2;
          rb->useGravity = false;
        }
        rag->_bones.emplace_back(bone);
      }
      return body;
    };
    soul = [this](Engine& e) {
      ++soulsMade;
      SceneObject* s = e.CreateObject("Soul");
      auto* trail = s->AddComponent<Trail>();
      trail->widthMultiplier = 0.6f;
      s->AddComponent<SoulVFX>()->trail = trail;
      return s;
    };
    // Only the soul point of the player is used: its controller never wakes.
    SceneObject* player = engine.CreateObject("Player");
    player->SetActive(false);
    PlayerController* pc = player->AddComponent<PlayerController>();
    soulPoint = engine.CreateObject("SoulPoint");
    soulPoint->SetPosition(Vec3(3, 2, 20));
    soulPoint->SetEulerAngles(Vec3(0, 90, 0));  // forward is +x
    pc->vfxPoint = soulPoint;
    PlayerController::Instance = pc;
    npc = MakeBystander(Vec3(1, 0, 5));
  }

  // A bystander with three bones; the ragdoll has the same three, the last without a body.
  NPC* MakeBystander(Vec3 at) {
    SceneObject* root = engine.CreateObject("Bystander");
    root->SetPosition(at);
    root->SetEulerAngles(Vec3(0, 30, 0));
    auto* touch = root->AddComponent<BoxCollider>();
    touch->isTrigger = true;
    touch->center = Vec3(0, 1, 0);
    auto* n = root->AddComponent<NPC>();
    SceneObject* model = engine.CreateObject("Model", root);
    n->npcModel = model;
    for (int i = 0; i < 3; ++i) {
      SceneObject* bone = engine.CreateObject("Bone", model);
      bone->SetLocalPosition(
          Vec3(0.2f * static_cast<float>(i), 1 + 0.3f * static_cast<float>(i), 0));
      bone->SetLocalEulerAngles(Vec3(10.0f * static_cast<float>(i), 0, 5));
      n->_bones.emplace_back(bone);
    }
    n->ragdoll = &ragdoll;
    n->soulVFX = &soul;
    return n;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(kFrame);
  }
  // A collider with this tag walked into the bystander's trigger.
  void Touch(const std::string& tag, Vec3 at) {
    SceneObject* toucher = engine.CreateObject("Toucher");
    toucher->tag = tag;
    toucher->SetPosition(at);
    toucher->AddComponent<BoxCollider>()->center = Vec3(0, 1, 0);
    Step();
    engine.Destroy(toucher);
    Step();
  }
  Ragdoll* FindRagdoll() { return engine.FindObjectOfType<Ragdoll>(); }
  SoulVFX* FindSoul() { return engine.FindObjectOfType<SoulVFX>(); }
};

TEST_F(BystanderTest, OnlyAPlayerKillsAndOnlyOnce) {
  struct Case {
    const char* tags[2];
    bool startsAlive;
    int ragdolls;
  } cases[] = {
      {{"Player", nullptr}, true, 1},
      {{"Player", "Player"}, true, 1},  // the second contact meets a dead bystander
      {{"Enemy", "Untagged"}, true, 0},
      {{"player", nullptr}, true, 0},
      {{"Player", nullptr}, false, 0},  // placed dead: never dies
  };
  float x = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tags[0] << " alive " << c.startsAlive);
    ragdollsMade = soulsMade = 0;
    x += 10;
    NPC* n = MakeBystander(Vec3(x, 0, 0));
    n->_isAlive = c.startsAlive;
    for (const char* tag : c.tags)
      if (tag) Touch(tag, Vec3(x + 0.3f, 0, 0));
    EXPECT_EQ(ragdollsMade, c.ragdolls);
    EXPECT_EQ(soulsMade, c.ragdolls);
    bool untouched = c.startsAlive && c.ragdolls == 0;
    EXPECT_EQ(n->npcModel->ActiveSelf(), c.ragdolls == 0);
    EXPECT_EQ(n->_isAlive, untouched);
    // The root and its trigger stay.
    EXPECT_TRUE(n->IsAlive());
    for (auto& o : engine.Objects())
      if (o->name == "Ragdoll" || o->name == "Soul") engine.Destroy(o.get());
    Step();
  }
}

TEST_F(BystanderTest, RagdollTakesThePoseAndFallsAwayFromTheKiller) {
  struct Case {
    Vec3 killer;          // world position of the killer
    Vec3 expectVelocity;  // of each body: impulse 150 away from the killer over mass 2
  } cases[] = {
      {Vec3(1, 0, 9), Vec3(0, 0, -75)},
      {Vec3(-2, 0, 5), Vec3(75, 0, 0)},
      {Vec3(1, 0, 5), Vec3(0)},  // standing on the root: posed, not pushed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "killer " << c.killer.x << "," << c.killer.z);
    NPC* n = MakeBystander(Vec3(1, 0, 5));
    n->NPC_Died(c.killer - n->Object().Position());
    Ragdoll* rag = FindRagdoll();
    ASSERT_NE(rag, nullptr);
    EXPECT_EQ(rag->Object().Position(), n->Object().Position());
    for (size_t i = 0; i < 3; ++i) {
      SceneObject* bone = rag->_bones[i].Get();
      SceneObject* pose = n->_bones[i].Get();
      EXPECT_NEAR(glm::distance(bone->Position(), pose->Position()), 0, 1e-5f) << "bone " << i;
      EXPECT_NEAR(std::abs(glm::dot(bone->Rotation(), pose->Rotation())), 1, 1e-5f) << i;
      if (Rigidbody* rb = bone->GetComponent<Rigidbody>()) {
        EXPECT_NEAR(glm::distance(rb->velocity, c.expectVelocity), 0, 1e-3f) << "bone " << i;
      }
    }
    engine.DestroyImmediate(&rag->Object());
  }
}

TEST_F(BystanderTest, RagdollIsGoneFiveSecondsAfterTheDeath) {
  npc->NPC_Died(Vec3(0, 0, 1));
  Ref<Ragdoll> rag = FindRagdoll();
  ASSERT_TRUE(rag);
  Step(49);  // 4.9 s
  EXPECT_TRUE(rag);
  Step(1);
  EXPECT_FALSE(rag);
}

TEST_F(BystanderTest, SoulRisesFliesAndFadesOnceInFrontOfTheSoulPoint) {
  Vec3 root = npc->Object().Position();
  npc->NPC_Died(Vec3(0, 0, 1));
  Ref<SoulVFX> soul = FindSoul();
  ASSERT_TRUE(soul);
  EXPECT_EQ(soul->target.Get(), soulPoint);
  EXPECT_EQ(soul->Object().Position(), root);
  Step();
  EXPECT_FLOAT_EQ(soul->Object().Position().y, root.y + 5);

  Vec3 front = soulPoint->Position() + soulPoint->Forward();
  float width = 0.6f;
  int fadeFrame = -1;
  for (int frame = 2; frame < 40 && soul; ++frame) {
    SCOPED_TRACE(frame);
    float speedBefore = soul->speed;
    bool forwardBefore = soul->moveForward;
    Step();
    if (!soul) {
      // Destroyed by the fade's end, 0.3 s after it began.
      EXPECT_EQ(frame - fadeFrame, 3);
      break;
    }
    float w = soul->trail->widthMultiplier;
    EXPECT_LE(w, width + 1e-6f);  // never refreshed by a second fade
    width = w;
    if (!forwardBefore && soul->moveForward) {
      EXPECT_EQ(fadeFrame, -1);
      EXPECT_LE(speedBefore, 19.5f);
      EXPECT_GT(soul->speed, 19.5f);
      fadeFrame = frame;
    } else if (forwardBefore) {
      EXPECT_NEAR(glm::distance(soul->Object().Position(), front), 0, 1e-4f);
      EXPECT_NEAR(w, soul->trailWidth, 1e-6f);
    } else {
      EXPECT_FALSE(soul->speed > 19.5f);
    }
  }
  EXPECT_GT(fadeFrame, 2);
  EXPECT_FALSE(soul);
}

TEST_F(BystanderTest, SoulSwingsToItsOwnSideOfTheTarget) {
  // First flight step at speed 11.5: swing factor 0.85, 6.8 units out, 9 above, 1 along z.
  struct Case {
    float dx;  // soul x - target x
    float side;
  } cases[] = {{0, 1}, {2, 1}, {-0.01f, -1}, {-4, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    NPC* n = MakeBystander(soulPoint->Position() + Vec3(c.dx, -10, -8));
    n->NPC_Died(Vec3(1, 0, 0));
    Ref<SoulVFX> soul = FindSoul();
    ASSERT_TRUE(soul);
    Step();
    Vec3 t = soulPoint->Position();
    Vec3 p = soul->Object().Position();
    EXPECT_NEAR(p.x, t.x + 6.8f * c.side, 1e-4f);
    EXPECT_NEAR(p.z, t.z + 1, 1e-4f);
    engine.Destroy(&soul->Object());
    for (auto& o : engine.Objects())
      if (o->name == "Ragdoll") engine.Destroy(o.get());
    Step();
  }
}

TEST_F(BystanderTest, SoulWithoutATargetWaitsAboveTheSpot) {
  struct Case {
    const char* name;
    bool noPlayer;  // else the soul point is destroyed after the death
  } cases[] = {{"soul point gone", false}, {"no player", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NPC* n = MakeBystander(Vec3(-6, 0, 2));
    if (c.noPlayer) PlayerController::Instance.Reset();
    n->NPC_Died(Vec3(0, 0, 1));
    Ref<SoulVFX> soul = FindSoul();
    ASSERT_TRUE(soul);
    if (!c.noPlayer) engine.DestroyImmediate(soulPoint);
    Step(30);
    ASSERT_TRUE(soul);
    EXPECT_EQ(soul->Object().Position(), Vec3(-6, 5, 2));
    EXPECT_FLOAT_EQ(soul->speed, 3);
    EXPECT_FLOAT_EQ(soul->trail->widthMultiplier, 0.6f);
    engine.Destroy(&soul->Object());
    Step();
  }
}

}  // namespace
