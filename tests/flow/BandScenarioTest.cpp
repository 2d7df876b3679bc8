// The band of followers and the upgrades, in the real game scene: the stored band restored
// into its slots, income, buying, the power upgrade and merging, including presses that come
// while a merge is under way.
#include <functional>
#include <set>

#include "engine/graphics/Light.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/ui/TextLabel.h"
#include "followers/MergeFollowers.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

class BandScenarioTest : public PlayedScene {
 protected:
  std::vector<int> Stages() {
    std::vector<int> out;
    for (auto& f : Player().playerFollowers) out.push_back(f->followerStage);
    return out;
  }
  /// Index of the slot a follower stands in, or -1.
  int SlotOf(PlayerFollower& f) {
    auto& slots = Player()._followerPoints;
    for (size_t i = 0; i < slots.size(); ++i)
      if (f.Object().Parent() == slots[i].Get()) return static_cast<int>(i);
    return -1;
  }
  /// Every follower in a slot of its own, at the slot's origin once it has slid in.
  void ExpectBandInDistinctSlots() {
    std::set<int> used;
    for (auto& f : Player().playerFollowers) {
      int slot = SlotOf(*f);
      EXPECT_GE(slot, 0);
      EXPECT_TRUE(used.insert(slot).second) << "slot " << slot << " taken twice";
      EXPECT_LT(glm::length(f->Object().LocalPosition()), 1e-3f);
    }
  }
  IncrementalUpgrade& Button(const char* name) {
    return *E().FindObject(name)->GetComponent<IncrementalUpgrade>();
  }
  std::string Stored() { return Prefs().GetString("PlayerFollowers", "?"); }
  Light& BackLight() { return *Player().backGroundLight; }
};

TEST_F(BandScenarioTest, TheStoredBandIsRestoredIntoItsSlotsAndEarnsItsStages) {
  StoreString("PlayerFollowers", "1,1,2,");
  StoreInt("PlayerLevel", 3);
  Start();
  EXPECT_EQ(Stages(), (std::vector<int>{1, 1, 2}));
  Run(0.8f);  // slid in from behind
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(SlotOf(*Player().playerFollowers[i]), int(i));
  ExpectBandInDistinctSlots();
  EXPECT_EQ(Stored(), "1,1,2,");
  // Each follower earns its stage every 2.5 s from the moment it joined.
  const int64_t before = Coins().currencyOwned;
  Run(4.4f);  // 5.2 s in: two incomes each
  EXPECT_EQ(Coins().currencyOwned, before + 2 * (1 + 1 + 2));
  // Followers raise the worth of a gate by their own gain tables at the player's level.
  EXPECT_GT(Player().CalculatePlayerGain(1), Player()._playerUpgrades->playerUpgradeInfo[2].gain);
}

TEST_F(BandScenarioTest, TheFollowerButtonBuysAFollowerAndAFullBandBuysNothing) {
  struct Case {
    std::string band;
    bool bought;
  } cases[] = {{"", true}, {"1,1,1,1,1,1,1,1,1,1,", false}};
  for (const Case& c : cases) {
    NewSave();
    SCOPED_TRACE("band \"" + c.band + "\"");
    StoreString("PlayerFollowers", c.band);
    StoreString("CoinsOwned", "1000");
    Start();
    Run(0.5f);
    const size_t size = Player().playerFollowers.size();
    Tap("AddFollowerButton");
    Run(1);
    EXPECT_EQ(Player().playerFollowers.size(), size + (c.bought ? 1 : 0));
    EXPECT_EQ(Coins().currencyOwned, c.bought ? 800 : 1000);
    EXPECT_EQ(Prefs().GetInt("UPGRADE_MINIONS", 1), c.bought ? 2 : 1);
    EXPECT_EQ(Stored(), c.bought ? "1," : c.band);
    EXPECT_FALSE(Player().isScreenHeld) << "a press on a button is not a walk";
    ExpectBandInDistinctSlots();
    session.reset();
  }
}

TEST_F(BandScenarioTest, ThePowerButtonTransformsThePlayer) {
  StoreString("CoinsOwned", "1000");
  Start();
  Run(0.5f);
  IncrementalUpgrade& power = Button("PowerButton");
  Tap("PowerButton");
  EXPECT_EQ(Player()._playerLevelText->Text(), "Level 2") << "the label changes at once";
  EXPECT_TRUE(power.lockButton);
  EXPECT_TRUE(Shown("TransformationBurst"));
  Run(0.3f);
  EXPECT_TRUE(Player()._playerStageModels[0]->ActiveSelf()) << "the model changes after 0.6 s";
  Run(0.35f);
  EXPECT_FALSE(Player()._playerStageModels[0]->ActiveSelf());
  EXPECT_TRUE(Player()._playerStageModels[1]->ActiveSelf());
  EXPECT_FALSE(power.lockButton);
  EXPECT_EQ(Prefs().GetInt("PlayerLevel", 0), 2);
  EXPECT_EQ(Prefs().GetInt("UPGRADE_POWER", 0), 2);
  EXPECT_EQ(Coins().currencyOwned, 800);
  Run(0.6f);
  EXPECT_FALSE(Shown("TransformationBurst"));
  // The gates are repriced at the new level.
  Run(0.5f);
  Gate_Set* set = NextAhead<Gate_Set>([&](Gate_Set& s) { return !IsSimulationSet(s); });
  EXPECT_EQ(set->_positiveGate->GetComponent<Gates>()->_gate_Text->Text(),
            "+" + std::to_string(static_cast<int>(Player().CalculatePlayerGain(1))));
}

TEST_F(BandScenarioTest, AMergeMakesOneFollowerOfTheNextStage) {
  StoreString("PlayerFollowers", "1,2,1,1,");
  StoreInt("PlayerLevel", 2);
  StoreString("CoinsOwned", "1000");
  Start();
  Run(1);
  const float restingLight = BackLight().intensity;
  Tap("MergeButton");
  EXPECT_FALSE(Player()._canMove) << "no walking during a merge";
  EXPECT_EQ(Coins().currencyOwned, 800) << "priced by the merged stage";
  Run(0.8f);
  EXPECT_TRUE(Shown("MergeFlash"));
  Run(0.35f);  // 1.15 s: the three are gone and the new one is on its way
  EXPECT_EQ(Stages(), (std::vector<int>{2, 2}));
  EXPECT_EQ(Stored(), "2,2,");
  EXPECT_TRUE(Player()._canMove);
  Run(2.2f);
  ExpectBandInDistinctSlots();
  EXPECT_FALSE(Player().mergeEffect->ActiveSelf());
  EXPECT_FALSE(BackLight().Enabled());
  EXPECT_FLOAT_EQ(BackLight().intensity, restingLight);
}

TEST_F(BandScenarioTest, PressesDuringAMergeNeitherMakeFollowersFromNothingNorDimForGood) {
  // Six stage-1 followers: one merge leaves three to merge again.
  StoreString("PlayerFollowers", "1,1,1,1,1,1,");
  StoreInt("PlayerLevel", 2);
  StoreString("CoinsOwned", "5000");
  Start();
  Run(1);
  const float restingLight = BackLight().intensity;
  Tap("MergeButton");
  Run(0.85f);
  Tap("MergeButton");  // ~1 s: the counts still hold the three taken followers
  Run(0.15f);
  EXPECT_EQ(Stages(), (std::vector<int>{1, 1, 1, 2}));
  // Once the new follower is in, a second merge is a real one; it starts while the first
  // merge's light is still dimmed.
  Tap("MergeButton");
  Run(1.2f);
  EXPECT_EQ(Stages(), (std::vector<int>{2, 2}));
  EXPECT_EQ(Stored(), "2,2,");
  EXPECT_EQ(Prefs().GetInt("MERGE", 0), 3) << "two merges bought, not three";
  Run(3);
  EXPECT_FALSE(BackLight().Enabled());
  EXPECT_FLOAT_EQ(BackLight().intensity, restingLight);
  EXPECT_FALSE(Player().mergeEffect->ActiveSelf());
  EXPECT_FALSE(Button("MergeButton").lockButton);
}

TEST_F(BandScenarioTest, BuyingWhileAFullBandMergesTakesARealSlot) {
  StoreString("PlayerFollowers", "1,1,1,1,1,1,1,1,1,1,");
  StoreInt("PlayerLevel", 2);
  StoreString("CoinsOwned", "5000");
  Start();
  Run(1);
  Tap("MergeButton");
  Run(0.3f);
  Tap("AddFollowerButton");  // seven left in the band, three in flight
  Run(0.2f);
  EXPECT_EQ(Player().playerFollowers.size(), 8u);
  Run(1.5f);
  EXPECT_EQ(Stages(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(Stored(), "1,1,1,1,1,1,1,1,2,");
  ExpectBandInDistinctSlots();
}

TEST_F(BandScenarioTest, AMergeOnceBegunFinishesWhateverThePlayerDoes) {
  // Walking and the end screens hide the merge button; the merge must not end with it.
  struct Case {
    const char* name;
    bool creative;
    std::function<void()> play;  // starts the merge and interrupts it
  } cases[] = {
      {"walk from 1.2 s", false,
       [this] {
         Tap("MergeButton");
         Run(1.2f);
         Hold();
         Run(1);
         Release();
       }},
      {"walk from 3.0 s", false,
       [this] {
         Tap("MergeButton");
         Run(3);
         Hold();
         Run(1);
         Release();
       }},
      {"creative S while walking", true,
       [this] {
         Hold();
         Run(0.5f);
         PressKey(Key::S);
         Run(1.5f);
         Release();
       }},
      {"settings opened", false,
       [this] {
         Tap("MergeButton");
         Run(0.5f);
         Tap("SettingsButton");
         Run(1);
         Tap("CloseButton");
       }},
      {"level won", false,
       [this] {
         Tap("MergeButton");
         Run(0.3f);
         Manager().LevelComplete();
       }},
      {"creative S on the win screen", true,
       [this] {
         Manager().LevelComplete();
         Run(0.5f);
         PressKey(Key::S);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewSave();
    options.scene.creative = c.creative;
    StoreMergeableBand();
    Start();
    Run(1);
    c.play();
    Run(3.5f);
    EXPECT_EQ(Stages(), (std::vector<int>{2}));
    EXPECT_EQ(Stored(), "2,");
    EXPECT_EQ(All<PlayerFollower>().size(), 1u) << "the three taken are gone and earn no more";
    EXPECT_EQ(Prefs().GetInt("MERGE", 0), 2);
    EXPECT_EQ(Button("MergeButton").upgradeLevel, 2);
    EXPECT_FALSE(Button("MergeButton").lockButton);
    EXPECT_FALSE(Shown("MergeFlash"));
    EXPECT_FALSE(BackLight().Enabled());
    session.reset();
  }
}

TEST_F(BandScenarioTest, AReloadDuringAMergeKeepsWhatItWasPaidFor) {
  StoreMergeableBand();
  Start();
  Run(1);
  Tap("MergeButton");
  const int64_t paid = Coins().currencyOwned;
  ASSERT_EQ(paid, 800);
  Ref<GameManager> old = GameManager::Instance;  // reads empty once its scene is gone
  Manager().ReloadGame(true);                    // NEXT: the next level loads behind the transition
  for (int i = 0; i < 180 && old; ++i) Frames(1);
  ASSERT_FALSE(old) << "the next scene loaded";
  Run(1);
  EXPECT_EQ(Stages(), (std::vector<int>{2}));
  EXPECT_EQ(Stored(), "2,");
  EXPECT_EQ(Prefs().GetInt("MERGE", 0), 2);
  EXPECT_GE(Coins().currencyOwned, paid) << "nothing earned is lost";
  EXPECT_EQ(Prefs().GetString("CoinsOwned", ""), std::to_string(Coins().currencyOwned));
  EXPECT_FALSE(Button("MergeButton").lockButton);
}

TEST_F(BandScenarioTest, PurchasesDuringAMergeLeaveTheComingFollowerItsSlotAndItsSave) {
  StoreString("PlayerFollowers", "1,1,1,1,1,1,1,1,1,1,");
  StoreInt("PlayerLevel", 2);
  StoreString("CoinsOwned", "5000");
  Start();
  Run(1);
  Tap("MergeButton");  // seven stay, and a stage-2 follower is on its way
  for (int i = 0; i < 3; ++i) {
    Tap("AddFollowerButton");
    Run(0.1f);  // the balance's refresh lets the button take the next press
  }
  // Two bought; the third would take the coming follower's slot and is refused, unpaid.
  EXPECT_EQ(Player().playerFollowers.size(), 9u);
  EXPECT_EQ(Prefs().GetInt("UPGRADE_MINIONS", 0), 3);
  EXPECT_EQ(Coins().currencyOwned, 5000 - 200 - 200 - 275);
  EXPECT_EQ(Stored(), "1,1,1,1,1,1,1,1,1,2,") << "the purchases keep the coming follower saved";
  // The game ends here, before the new follower is in: the saved game has it.
  session.reset();
  Start();
  Run(1);
  EXPECT_EQ(Stages(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 2}));
}

}  // namespace
}  // namespace scene
