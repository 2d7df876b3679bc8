// Partner characters on the real game scene: the check after the meeting, the refusal, the
// acceptance with its kiss and follow time, and the removal.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "content/RoadObjects.h"
#include "economy/CurrencyManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/motion/PathFollower.h"
#include "engine/scene/Engine.h"
#include "engine/ui/TextLabel.h"
#include "flow/GameManager.h"
#include "player/PlayerController.h"
#include "road/InteratableCharacter.h"

using namespace soulroad;
using namespace platform;
using namespace Zundral;

namespace {

// A power of two, so that game time adds up exactly and each step lands on its frame.
constexpr float kFrame = 1.0f / 64;

class PartnerTest : public ::testing::Test {
 protected:
  std::unique_ptr<GameSession> session;
  PlayerController* player = nullptr;
  CurrencyManager* coins = nullptr;
  Ref<InteratableCharacter> partner;
  Ref<SceneObject> root, holder;
  double meetTime = 0;

  void SetUp() override {
    Log::SetQuiet(true);
    session.reset();  // one game at a time
    SessionOptions o;
    o.prefsInMemory = true;
    session = std::make_unique<GameSession>(o);
    for (int i = 0; i < 16; ++i) Step();
    player = PlayerController::Instance.Get();
    ASSERT_NE(player, nullptr);
    coins = GameManager::Instance->coinManager.Get();
    coins->UpdateCurrency(100000, false, false);  // room for a charge
    // Beside the player but clear of its collider, so no trigger of its own fires.
    Vec3 at = player->Object().Position() + Vec3(15, 0, -20);
    partner = AddPartner(at);
    root = &partner->Object();
    holder = partner->_currentCharacter->Parent();
  }
  void TearDown() override { Log::SetQuiet(false); }

  InteratableCharacter* AddPartner(Vec3 at) {
    SceneObject* r =
        GetEngine().Instantiate(content::PartnerTemplate(), at, Quat(1, 0, 0, 0), nullptr);
    Step();  // its start-up
    return r->GetComponent<InteratableCharacter>();
  }
  platform::Engine& GetEngine() { return session->GetEngine(); }
  double Now() { return GetEngine().GetTime().time; }
  void Step() { session->Step(kFrame); }
  // What the player's trigger handling does on entering the partner's trigger.
  void Meet(float playerLevel, int partnerLevel, bool holding) {
    player->_playerLevel = playerLevel;
    partner->_characterLevel = partnerLevel;
    player->isScreenHeld = holding;
    player->interatableCharacters.emplace_back(partner.Get());
    player->StartCoroutine(partner->CheckIfPlayerCanFollow());
    meetTime = Now();
  }
  // Runs every frame up to and including the one at `seconds` after the meeting.
  void RunTo(double seconds) {
    while (Now() - meetTime < seconds - 1e-9) Step();
  }
  const std::string& PlayerState() { return player->_animator->CurrentState(); }
  const std::string& PartnerState() { return partner->_animator->CurrentState(); }
  SceneObject* PlayerModel() { return &player->_animator->Object(); }
  int64_t Gain(float sign) { return static_cast<int64_t>(player->CalculatePlayerGain(sign)); }
};

TEST_F(PartnerTest, LevelDecidesBetweenAcceptanceAndRefusalOnce) {
  struct Case {
    float playerLevel;
    int partnerLevel;
    bool accepted;
  } cases[] = {{4, 4, true}, {4, 5, false}, {4, 6, false}, {5, 4, true}, {6, 6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.playerLevel << " vs " << c.partnerLevel);
    TearDown();
    SetUp();
    int64_t before = coins->currencyOwned;
    Meet(c.playerLevel, c.partnerLevel, false);
    float sign = c.accepted ? 1.0f : -1.0f;
    int64_t gain = Gain(sign);
    ASSERT_NE(gain, 0);
    RunTo(0.5 - kFrame);
    EXPECT_EQ(coins->currencyOwned, before);
    EXPECT_TRUE(partner->_effect->ActiveSelf());
    RunTo(0.5);
    EXPECT_EQ(coins->currencyOwned, before + gain);
    EXPECT_FALSE(partner->_effect->ActiveSelf());
    EXPECT_EQ(holder->Parent(), player->partnerPoint.Get());
    EXPECT_EQ(player->_canMove, c.accepted);
    // The accepted partner walks with the player's presses until it leaves.
    EXPECT_EQ(player->interatableCharacters.size(), c.accepted ? 1u : 0u);
    RunTo(4);
    EXPECT_EQ(coins->currencyOwned, before + gain);
  }
}

TEST_F(PartnerTest, PlayerStillHoldingGetsNoReactionAndThePartnerLeavesOnceAllowed) {
  struct Case {
    bool allowedBeforeCheck;
  } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.allowedBeforeCheck);
    TearDown();
    SetUp();
    int64_t before = coins->currencyOwned;
    partner->canDestroy = c.allowedBeforeCheck;
    Meet(6, 4, true);
    RunTo(0.5);
    EXPECT_TRUE(player->interatableCharacters.empty());
    EXPECT_EQ(coins->currencyOwned, before);
    if (c.allowedBeforeCheck) {
      // Removed on the routine's first step, at the end of this frame.
      EXPECT_FALSE(root);
      EXPECT_FALSE(holder);
      continue;
    }
    RunTo(3.2);
    ASSERT_TRUE(root);
    EXPECT_EQ(holder->Parent(), root.Get());
    EXPECT_TRUE(partner->_effect->ActiveSelf());
    EXPECT_TRUE(player->_canMove);
    partner->canDestroy = true;  // the player passed the removal trigger
    RunTo(3.5 - kFrame);         // the removal looks once a second: at 0.5, 1.5, 2.5, 3.5
    EXPECT_TRUE(root);
    RunTo(3.5);
    EXPECT_FALSE(root);
    EXPECT_FALSE(holder);
    EXPECT_EQ(coins->currencyOwned, before);
  }
}

TEST_F(PartnerTest, RefusalShovesThePlayerAndHandsBackItsMovement) {
  Meet(4, 5, false);
  RunTo(0.5);
  EXPECT_FALSE(player->_canMove);
  EXPECT_EQ(PlayerState(), "Walk");
  EXPECT_EQ(PartnerState(), "Walk");
  RunTo(1 - kFrame);
  EXPECT_EQ(holder->Parent(), player->partnerPoint.Get());
  RunTo(1);  // the look-at ends: the shove
  EXPECT_EQ(holder->Parent(), nullptr);
  EXPECT_EQ(PartnerState(), "Push");
  EXPECT_EQ(PlayerState(), "Idle");
  Vec3 left = holder->Position();
  // 0.3 s and 0.7 s are not whole frames: each step may land one frame late.
  RunTo(1.3 - kFrame);
  EXPECT_EQ(PlayerState(), "Idle");
  RunTo(1.3 + kFrame);
  EXPECT_EQ(PlayerState(), "Hit");
  RunTo(2 - kFrame);
  EXPECT_EQ(PlayerState(), "Hit");
  RunTo(2 + 2 * kFrame);
  EXPECT_EQ(PlayerState(), "Walk");
  EXPECT_FALSE(player->_canMove);
  RunTo(2.5 - kFrame);
  EXPECT_FALSE(player->_canMove);
  RunTo(2.5 + 2 * kFrame);
  EXPECT_TRUE(player->_canMove);
  EXPECT_EQ(PlayerState(), "Idle");
  EXPECT_NEAR(PlayerModel()->LocalEulerAngles().y, 0, 1e-3f);
  EXPECT_NEAR(PlayerModel()->LocalPosition().x, 0, 1e-3f);  // out and back from the shove
  // It stays on the road where it shoved, waiting to be allowed to leave.
  RunTo(6);
  ASSERT_TRUE(root);
  EXPECT_EQ(holder->Position(), left);
}

TEST_F(PartnerTest, AcceptanceKissesFollowsForTheTimerAndWalksBack) {
  struct Case {
    float followTime;
  } cases[] = {{2}, {0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.followTime);
    TearDown();
    SetUp();
    partner->_time = c.followTime;
    Meet(4, 4, false);
    RunTo(0.5);
    EXPECT_FALSE(partner->_characterLevel_Text->Object().ActiveSelf());
    EXPECT_TRUE(partner->_timerIsRunning);
    EXPECT_EQ(PartnerState(), "Walk");
    EXPECT_TRUE(player->_canMove);

    player->isScreenHeld = true;  // the kiss stops a player that pressed meanwhile
    player->_pathFollower->follow = true;
    RunTo(1);
    EXPECT_EQ(PartnerState(), "Kiss");
    EXPECT_EQ(PlayerState(), "Idle");
    EXPECT_FALSE(player->_canMove);
    EXPECT_FALSE(player->isScreenHeld);
    EXPECT_FALSE(player->_pathFollower->follow);
    ASSERT_TRUE(partner->_heartEffect);
    EXPECT_TRUE(partner->_heartEffect->ActiveSelf());
    EXPECT_EQ(partner->_heartEffect->Parent(), nullptr);

    RunTo(2 - kFrame);
    EXPECT_FALSE(player->_canMove);
    RunTo(2);
    EXPECT_TRUE(player->_canMove);
    EXPECT_FALSE(partner->_timerObj->ActiveSelf());
    RunTo(2.5);
    EXPECT_EQ(PartnerState(), "Idle");  // turned back while the player stands
    EXPECT_TRUE(partner->_timerObj->ActiveSelf());
    EXPECT_EQ(holder->Parent(), player->partnerPoint.Get());

    // The follow time; 0 still shows the timer for one frame.
    RunTo(2.5 + c.followTime - kFrame);
    if (c.followTime > 0) {
      EXPECT_EQ(holder->Parent(), player->partnerPoint.Get());
    }
    RunTo(2.5 + c.followTime + (c.followTime > 0 ? 0 : kFrame));
    EXPECT_EQ(holder->Parent(), nullptr);
    EXPECT_EQ(partner->_time, 0);
    EXPECT_FALSE(partner->_timerIsRunning);
    EXPECT_FALSE(partner->_timerObj->ActiveSelf());
    EXPECT_TRUE(player->interatableCharacters.empty());
    EXPECT_EQ(PartnerState(), "Walk");
    float yaw = holder->LocalEulerAngles().y;

    // A 1 s turn about, then the walk back to its spot at 4 units a second.
    double turned = Now() - meetTime + 1;
    RunTo(turned);
    float turn = std::fmod(std::abs(holder->LocalEulerAngles().y - yaw), 360.0f);
    EXPECT_NEAR(turn, 180, 0.5f);
    double walk = glm::distance(holder->Position(), root->Position()) / 4.0;
    RunTo(turned + walk - 3 * kFrame);
    EXPECT_TRUE(root);
    EXPECT_TRUE(holder);
    RunTo(turned + walk + 3 * kFrame);
    EXPECT_FALSE(root);
    EXPECT_FALSE(holder);
  }
}

TEST_F(PartnerTest, PhaseFollowsEachOutcomeToTheEnd) {
  using Phase = InteratableCharacter::Phase;
  struct Step {
    double at;  // seconds after the meeting
    Phase phase;
  };
  struct Case {
    const char* name;
    float playerLevel;
    int partnerLevel;
    bool holding;
    std::vector<Step> steps;
  } cases[] = {
      {"passed by", 6, 4, true, {{0.5 - kFrame, Phase::Checking}, {0.5, Phase::AwaitingRemoval}}},
      // The removal wait starts 1 s after the shove, which ends the 0.5 s walk-up.
      {"refused",
       4,
       5,
       false,
       {{0.5 - kFrame, Phase::Checking},
        {0.5, Phase::Refusing},
        {2 - kFrame, Phase::Refusing},
        {2 + 2 * kFrame, Phase::AwaitingRemoval}}},
      // 2 s at the player's side, then the 2 s follow time.
      {"accepted",
       4,
       4,
       false,
       {{0.5, Phase::Kissing},
        {2.5 - kFrame, Phase::Kissing},
        {2.5, Phase::Following},
        {4.5 - kFrame, Phase::Following},
        {4.5, Phase::Leaving}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    partner->_time = 2;
    EXPECT_EQ(partner->GetPhase(), Phase::Waiting);
    Meet(c.playerLevel, c.partnerLevel, c.holding);
    EXPECT_EQ(partner->GetPhase(), Phase::Checking);
    for (const Step& s : c.steps) {
      RunTo(s.at);
      ASSERT_TRUE(partner) << s.at;
      EXPECT_EQ(InteratableCharacter::PhaseName(partner->GetPhase()),
                std::string(InteratableCharacter::PhaseName(s.phase)))
          << s.at;
    }
  }
}

TEST_F(PartnerTest, LabelShowsTheDrawnLevelOfFourFiveOrSix) {
  std::set<int> seen;
  for (int i = 0; i < 30; ++i) {
    InteratableCharacter* p = AddPartner(Vec3(300 + 20.0f * static_cast<float>(i), 0, 300));
    SCOPED_TRACE(p->_characterLevel);
    EXPECT_GE(p->_characterLevel, 4);
    EXPECT_LE(p->_characterLevel, 6);
    EXPECT_EQ(p->_characterLevel_Text->Text(), "LEVEL " + std::to_string(p->_characterLevel));
    int shown = 0;
    for (auto& variant : p->_characters) shown += variant->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(p->_currentCharacter->ActiveSelf());
    seen.insert(p->_characterLevel);
  }
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
