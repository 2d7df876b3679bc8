// The road as a player meets it, in the real game scene: the two road sets and their reset,
// gate pairs, simulation gates, enemies, partners, bystander rows and the rock.
#include <algorithm>
#include <cmath>
#include <set>

#include "content/RoadPlan.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/ui/TextLabel.h"
#include "presentation/CameraFollow.h"
#include "road/Ragdoll.h"
#include "road/SoulVFX.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

class RoadScenarioTest : public PlayedScene {
 protected:
  float WorthOf(float sign) { return Player().CalculatePlayerGain(sign); }
  float DistanceTo(SceneObject& o) { return DistanceOf(o.Position()); }
  /// Where the camera is now, among the rig's three views.
  bool CameraAt(SceneObject* view) {
    SceneObject& cam = Camera::Main(E())->Object();
    return glm::distance(cam.LocalPosition(), view->LocalPosition()) < 0.01f;
  }
  bool Heaven(SceneObject& o) { return o.Position().x <= 75; }
};

TEST_F(RoadScenarioTest, BothSidesAreLaidOutAndAResetPointLaysOneOutAfresh) {
  Start();
  PlayerController& p = Player();
  ASSERT_FALSE(p._levelObjectsHeaven.empty());
  ASSERT_FALSE(p._levelObjectsHell.empty());
  for (auto& o : p._levelObjectsHeaven) EXPECT_TRUE(Heaven(*o)) << o->name;
  for (auto& o : p._levelObjectsHell) EXPECT_FALSE(Heaven(*o)) << o->name;
  // Each side as the first level plans it, and a partner beside the road on each side.
  const content::RoadPlan plan = content::PlanForLevel(1);
  EXPECT_EQ(p._gatesHeaven.size(), size_t(plan.heaven.gates));
  EXPECT_EQ(p._gatesHell.size(), size_t(plan.hell.gates));
  EXPECT_EQ(p._levelObjectsHell.size(),
            size_t(plan.hell.gates + plan.hell.enemies + plan.hell.simulationGates));
  std::vector<InteratableCharacter*> partners = All<InteratableCharacter>();
  ASSERT_EQ(partners.size(), 2u);

  // Walk past the first partner without stopping (it is let go and removed further on), then
  // cross the reset point at the far turn, which lays the heaven side out afresh.
  std::vector<Ref<SceneObject>> oldHeaven = p._levelObjectsHeaven, oldHell = p._levelObjectsHell;
  SceneObject* reset = E().FindObject("ResetPointHeaven");
  ASSERT_NE(reset, nullptr);
  p._rock->SetActive(false);
  GoTo(DistanceTo(*reset) - 10);
  ASSERT_TRUE(WalkUntil([&] { return p._rock->ActiveSelf(); }, 3));
  Frames(1);
  // The old copies left the road: each is back in the pool, or laid out again in the new one.
  for (auto& o : oldHeaven) {
    if (!o) continue;
    EXPECT_TRUE(ObjectPool::Of(E()).IsIdle(*o) ||
                std::find(p._levelObjectsHeaven.begin(), p._levelObjectsHeaven.end(), o) !=
                    p._levelObjectsHeaven.end())
        << "the old heaven lay-out is gone";
  }
  EXPECT_EQ(p._levelObjectsHell, oldHell) << "the other side is untouched";
  EXPECT_EQ(p._gatesHeaven.size(), size_t(plan.heaven.gates));
  EXPECT_TRUE(p._rock->ActiveSelf()) << "every lay-out puts the rock back";
  // A partner still waiting keeps its spot: the new lay-out puts no second one there.
  std::vector<InteratableCharacter*> now = All<InteratableCharacter>();
  for (size_t i = 0; i < now.size(); ++i)
    for (size_t j = i + 1; j < now.size(); ++j)
      EXPECT_GT(glm::distance(now[i]->Object().Position(), now[j]->Object().Position()), 1.0f);
}

TEST_F(RoadScenarioTest, AGatePairPaysOrChargesItsWorthWithItsEffect) {
  Start();
  Gate_Set* set = NextAhead<Gate_Set>([&](Gate_Set& s) { return !IsSimulationSet(s); });
  ASSERT_NE(set, nullptr);
  const float gain = WorthOf(1);
  // Both gates show what they are worth, once their numbers have counted up.
  Run(0.5f);
  auto text = [](const Ref<SceneObject>& g) {
    return g->GetComponent<Gates>()->_gate_Text->Text();
  };
  EXPECT_EQ(text(set->_positiveGate), "+" + std::to_string(static_cast<int>(gain)));
  EXPECT_EQ(text(set->_negativeGate), std::to_string(-static_cast<int>(gain)));

  const int64_t before = Coins().currencyOwned;
  GoTo(DistanceTo(set->Object()) - 4);
  ASSERT_TRUE(WalkUntil([&] { return !set->Object().ActiveSelf(); }, 2)) << "the pair is passed";
  Release();  // the outcome plays out with the runner standing, short of the next object
  ASSERT_EQ(Haptics().size(), 1u);
  const bool won = Haptics()[0].type == HapticType::Success;
  // The outcome's effect is on screen at once: the gain sparkle, or the loss smoke and the
  // screen's red pulse.
  Frames(1);
  if (won) {
    EXPECT_TRUE(Shown("GainSparkle"));
    EXPECT_TRUE(Shown("GateGainRing")) << "the gate's own copy of the gain ring";
  } else {
    EXPECT_TRUE(Shown("GateLoseSmoke"));
    EXPECT_TRUE(Player()._screenShakeEffect->ActiveInHierarchy());
  }
  Run(1.2f);
  EXPECT_EQ(Coins().currencyOwned, before + (won ? 1 : -1) * static_cast<int64_t>(gain));
  EXPECT_EQ(Prefs().GetString("CoinsOwned", ""), std::to_string(Coins().currencyOwned));
  EXPECT_FALSE(Shown("GainSparkle"));
  Run(2);
  EXPECT_FALSE(Shown("GateLoseSmoke"));
}

TEST_F(RoadScenarioTest, ASimulationGateCollectsSoulsThenGivesControlBack) {
  struct Case {
    bool keepHolding;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    NewSave();
    SCOPED_TRACE(c.keepHolding ? "finger kept down" : "finger lifted during the scene");
    Start();
    Gate_Set* set = NextAhead<Gate_Set>([&](Gate_Set& s) { return IsSimulationSet(s); });
    ASSERT_NE(set, nullptr);
    const float gain = WorthOf(1);
    // The label tells what the gate is worth, as a plain gate's does.
    Gates* positive = set->_positiveGate->GetComponent<Gates>();
    Gates* negative = set->_negativeGate->GetComponent<Gates>();
    EXPECT_EQ(positive->_gate_Text->Text(), "+" + std::to_string(static_cast<int>(gain)));
    EXPECT_EQ(negative->_gate_Text->Text(), std::to_string(-static_cast<int>(gain)));

    const int64_t before = Coins().currencyOwned;
    GoTo(DistanceTo(set->Object()) - 4);
    ASSERT_TRUE(WalkUntil([&] { return !Player()._canMove; }, 2)) << "the gate stops the player";
    const bool won = Haptics().back().type == HapticType::Success;
    EXPECT_FALSE(Player()._pathFollower->follow);
    if (!c.keepHolding) Release();
    Run(0.6f);
    EXPECT_TRUE(CameraAt(Player().cameraFollow->frontCameraView.Get()));
    Run(1.5f);  // 2.1 s in: the souls flow
    EXPECT_EQ(Shown("SoulLoseRay"), !won);
    EXPECT_TRUE(Shown("SoulStream")) << "the gate's souls flow";
    EXPECT_TRUE(Player().backGroundLight->Enabled());
    EXPECT_TRUE(set->Object().ActiveSelf()) << "a simulation gate stays on the road";
    Run(2.0f);  // 4.1 s: paid, and control is back
    EXPECT_EQ(Coins().currencyOwned,
              std::max<int64_t>(0, before + (won ? 1 : -1) * static_cast<int64_t>(gain)));
    EXPECT_TRUE(Player()._canMove);
    EXPECT_EQ(Player().isScreenHeld, c.keepHolding);
    EXPECT_EQ(Player()._pathFollower->follow, c.keepHolding);
    EXPECT_EQ(Manager().upgradePanel->ActiveSelf(), !c.keepHolding);
    EXPECT_EQ(Manager().mergePanel->ActiveSelf(), !c.keepHolding);
    Run(1.5f);
    EXPECT_FALSE(Shown("SoulLoseRay"));
    EXPECT_FALSE(Player().backGroundLight->Enabled());
    EXPECT_TRUE(CameraAt(c.keepHolding ? Player().cameraFollow->longCameraView.Get()
                                       : Player().cameraFollow->closeCameraView.Get()));
    session.reset();
  }
}

TEST_F(RoadScenarioTest, AnEnemyKnocksThePlayerBackAndCharges) {
  struct Case {
    bool creative;
    int levelAfter;  // from a stored level of 3
  } cases[] = {{false, 3}, {true, 2}};
  for (const Case& c : cases) {
    NewSave();
    SCOPED_TRACE(c.creative ? "creative" : "normal");
    options.scene.creative = c.creative;
    StoreInt("PlayerLevel", 3);
    Start();
    Enemy* enemy = NextAhead<Enemy>();
    ASSERT_NE(enemy, nullptr);
    const float loss = WorthOf(1);
    const int64_t before = Coins().currencyOwned;
    // Meet the enemy as it crosses the middle of the road.
    GoTo(DistanceTo(*enemy->_model) - 20);
    Run(0.1f);
    ASSERT_TRUE(WalkUntil([&] { return std::abs(enemy->_model->LocalPosition().x) < 0.3f; }, 7));
    Release();
    Frames(1);
    GoTo(DistanceTo(*enemy->_model) - 0.5f);
    Hold();
    Frames(3);
    PathFollower& path = *Player()._pathFollower;
    EXPECT_EQ(path.direction, PathFollower::Direction::Backward) << "knocked back";
    EXPECT_EQ(Haptics().back().type, HapticType::Failure);
    EXPECT_EQ(enemy->_animator->CurrentState(), "Push");
    EXPECT_TRUE(Player()._screenShakeEffect->ActiveInHierarchy());
    EXPECT_EQ(Coins().currencyOwned, before - static_cast<int64_t>(loss));
    const double slidFrom = Travelled();
    Run(0.4f);
    EXPECT_LT(Travelled(), slidFrom) << "it slides back along the road";
    Run(0.15f);  // the knock-back is over: walking forward again under the held finger
    EXPECT_EQ(path.direction, PathFollower::Direction::Forward);
    EXPECT_TRUE(path.follow);
    Release();  // before it walks into the enemy once more
    Run(0.6f);
    EXPECT_EQ(Player().GetPlayerStage(), c.levelAfter);
    EXPECT_EQ(Prefs().GetInt("PlayerLevel", 0), c.levelAfter);
    EXPECT_EQ(enemy->_animator->CurrentState(), "Walk") << "the patrol goes on";
    session.reset();
  }
}

TEST_F(RoadScenarioTest, APartnerAcceptsAStrongPlayerWhoStopsAndRefusesAWeakOne) {
  struct Case {
    int level;
    float sign;
  } cases[] = {{6, 1}, {1, -1}};  // partners ask for level 4, 5 or 6
  for (const Case& c : cases) {
    NewSave();
    SCOPED_TRACE("level " + std::to_string(c.level));
    StoreInt("PlayerLevel", c.level);
    StoreString("CoinsOwned", "1000");
    Start();
    InteratableCharacter* partner = NextAhead<InteratableCharacter>();
    ASSERT_NE(partner, nullptr);
    const float worth = WorthOf(1);
    // Stop abreast of it: the meeting box lies across the road where the player stands.
    GoTo(DistanceTo(partner->Object()));
    Frames(2);
    ASSERT_EQ(Player().interatableCharacters.size(), 1u) << "met while standing";
    Run(0.6f);
    EXPECT_EQ(Coins().currencyOwned, 1000 + static_cast<int64_t>(c.sign * worth));
    EXPECT_FALSE(partner->_effect->ActiveSelf()) << "its marker goes when it reacts";
    EXPECT_TRUE(Shown("Marker")) << "the other side's partner still shows its own";
    if (c.sign > 0) {
      Run(1);
      EXPECT_EQ(partner->_animator->CurrentState(), "Kiss");
      EXPECT_TRUE(Shown("Hearts"));
      Run(2);  // it walks along with the player now
      Hold();
      Run(1);
      EXPECT_LT(glm::distance(partner->_currentCharacter->Position(), Player().Object().Position()),
                3.0f);
    } else {
      Run(2.5f);
      EXPECT_TRUE(Player()._canMove) << "the shove is over";
      EXPECT_EQ(Player().interatableCharacters.size(), 0u);
      // It stays behind and leaves once the player has passed its removal trigger.
      Ref<InteratableCharacter> stays(partner);
      ASSERT_TRUE(WalkUntil([&] { return !stays; }, 6));
    }
    session.reset();
  }
}

TEST_F(RoadScenarioTest, APartnerPassedAtARunIsLetGoAndRemoved) {
  Start();
  InteratableCharacter* partner = NextAhead<InteratableCharacter>();
  ASSERT_NE(partner, nullptr);
  Ref<InteratableCharacter> ref(partner);
  const int64_t before = Coins().currencyOwned;
  GoTo(DistanceTo(partner->Object()) - 6);
  ASSERT_TRUE(WalkUntil([&] { return Player().interatableCharacters.size() == 1; }, 2));
  ASSERT_TRUE(WalkUntil([&] { return !ref; }, 5)) << "removed soon after the player passed";
  EXPECT_EQ(Coins().currencyOwned, before) << "no reaction, no soul gain or loss";
}

TEST_F(RoadScenarioTest, TheRockIsClearedWhereThePlayerReachesIt) {
  Start();
  SceneObject& rock = *Player()._rock;
  ASSERT_TRUE(rock.ActiveSelf());
  GoTo(DistanceTo(rock) - 8);
  Run(0.1f);
  ASSERT_TRUE(rock.ActiveSelf());
  ASSERT_TRUE(WalkUntil([&] { return !rock.ActiveSelf(); }, 2));
  EXPECT_LT(glm::distance(Player().Object().Position(), rock.Position()), 4.0f)
      << "cleared as the player reaches it, not before";
}

TEST_F(RoadScenarioTest, ABystanderRowIsReachedAndItsNearestBystanderDies) {
  Start();
  NPC* first = NextAhead<NPC>();
  ASSERT_NE(first, nullptr);
  SceneObject* row = first->Object().Parent();
  std::vector<NPC*> members;
  for (SceneObject* c : row->Children())
    if (NPC* n = c->GetComponent<NPC>()) members.push_back(n);
  ASSERT_GE(members.size(), 2u);
  GoTo(DistanceTo(*row) - 5);
  Run(0.1f);
  const float rowAt = DistanceTo(*row);
  ASSERT_TRUE(WalkUntil([&] { return Distance() > rowAt + 3; }, 3));
  Release();  // before the next row
  int dead = 0;
  for (NPC* n : members) {
    // Who stood in the runner's way (within the two bodies' half widths) dies, no one else.
    float lateral = glm::distance(n->Object().Position(), Road().PositionAt(rowAt));
    bool inTheWay = lateral < 1.1f;
    bool clear = lateral > 1.3f;
    if (inTheWay) {
      EXPECT_FALSE(n->_isAlive) << "lateral " << lateral;
    }
    if (clear) {
      EXPECT_TRUE(n->_isAlive) << "lateral " << lateral;
    }
    if (!n->_isAlive) {
      ++dead;
      EXPECT_FALSE(n->npcModel->ActiveSelf()) << "its standing model is gone";
    }
  }
  EXPECT_GE(dead, 1);
  EXPECT_EQ(All<Ragdoll>().size(), static_cast<size_t>(dead)) << "one falling body each";
  EXPECT_EQ(All<SoulVFX>().size(), static_cast<size_t>(dead)) << "one soul trail each";
  Run(5.5f);
  EXPECT_TRUE(All<Ragdoll>().empty()) << "ragdolls leave after 5 s";
  EXPECT_TRUE(All<SoulVFX>().empty()) << "the souls have reached the player";
}

}  // namespace
}  // namespace scene
