/*
 * Exercises single upgrade buttons against a hand-built player, coin balance and preference store,
 * with no full game scene. A test sets the balance, builds a button with MakeButton, puts a level
 * or costs in place, then calls InitUpgrade, which reads them and fills in the labels, overlay and
 * clickable flag. Purchase tests go on to UpgradeClicked and compare the balance, stored level and
 * labels with what they were. The engine, coins and preferences are shared by everything in one
 * test, so the table tests clear their key and set the balance again for each row.
 */
#include <string>

#include "economy/EconomyScene.h"
#include "economy/IncrementalUpgrade.h"
#include "followers/MergeFollowers.h"
#include "followers/PlayerFollower.h"
#include "player/PlayerController.h"
#include "presentation/ButtonAnimator.h"

namespace ecotest {
namespace {

// A player with `slots` follower slots; inactive, since its start-up needs a whole scene.
class UpgradeButtonTest : public EconomyScene {
 protected:
  // The base set-up runs first because everything below is created in its engine. The player
  // object is switched off before the component is added, so the component never sees an active
  // object.
  void SetUp() override {
    EconomyScene::SetUp();
    SceneObject* playerObject = engine.CreateObject("Player");
    playerObject->SetActive(false);
    player = playerObject->AddComponent<PlayerController>();
    // Set by hand so that code reaching the player through the static instance finds this test's
    // player.
    PlayerController::Instance = player;
    player->mergePoint = engine.CreateObject("MergePoint");
    // The prefab is a function, so each purchase builds a follower object of its own.
    player->_followersPrefab = [](Engine& e) {
      SceneObject* o = e.CreateObject("Follower");
      o->AddComponent<PlayerFollower>()->soulGainTime = 1e6f;  // no income during a test
      return o;
    };
  }

  // Appends to the slots already there; 0 adds none, which leaves the player with no room for a
  // follower.
  void AddSlots(int n) {
    for (int i = 0; i < n; ++i) player->_followerPoints.emplace_back(engine.CreateObject("Slot"));
  }

  // Makes the coins on the first call only. The balance is written straight to the field, so it
  // does not count in currencyEarnedThisLevel, and a later -200 there comes from the purchase
  // alone.
  void SetBalance(int64_t balance) {
    if (!coins) MakeCoins();
    coins->currencyOwned = balance;
  }

  /// A button of this kind; `merge` adds a MergeFollowers to its object.
  IncrementalUpgrade* MakeButton(const std::string& key, bool merge = false) {
    SceneObject* o = engine.CreateObject(key, &canvas->Object());
    IncrementalUpgrade* b = nullptr;
    engine.Build([&] {
      // Nothing here assigns the button's mergeFollowers; the merge test checks that the button
      // ends up with this component from its own object.
      if (merge) o->AddComponent<MergeFollowers>();
      b = o->AddComponent<IncrementalUpgrade>();
      b->KEY_UPGRADE_LEVEL = key;
      b->upgradeCostText = engine.CreateObject("Cost", o)->AddComponent<TextLabel>();
      b->upgradeLevelText = engine.CreateObject("Level", o)->AddComponent<TextLabel>();
      b->overlay = engine.CreateObject("Overlay", o);
      b->upgradeVFX = engine.CreateObject("VFX", o);
      // Hidden at first, so that an active effect later proves that a purchase went through.
      b->upgradeVFX->SetActive(false);
      b->buttonAnimator = o->AddComponent<ButtonAnimator>();
    });
    // InitUpgrade has not been called yet: the caller can still store a level or change the costs
    // before it does.
    return b;
  }

  static std::string CostText(IncrementalUpgrade& b) { return b.upgradeCostText->Text(); }
  static std::string LevelText(IncrementalUpgrade& b) { return b.upgradeLevelText->Text(); }
  static bool OverlayShown(IncrementalUpgrade& b) { return b.overlay->ActiveSelf(); }
  // Read from the animator and not derived from the overlay, since the two can disagree: a merge
  // button at its top level can show no overlay and still refuse clicks.
  static bool Clickable(IncrementalUpgrade& b) { return b.buttonAnimator->canBeClicked; }

  PlayerController* player = nullptr;
};

// The price is 200 plus 75 for each level above the first: level 3 costs 200 + 2 * 75 = 350 and
// level 9 costs 800. A balance equal to the price is enough, one coin less is not. From level 10
// on there is no price, and the overlay stays whatever the balance.
TEST_F(UpgradeButtonTest, LevelAndPriceButtonsShowCostAndAvailability) {
  struct Case {
    const char* key;
    int storedLevel;  // 0: never bought
    int64_t balance;
    const char* levelText;
    const char* costText;
    bool overlay, clickable;
  } cases[] = {
      {"UPGRADE_MINIONS", 0, 0, "LVL 1", "<sprite=0> 200", true, false},
      {"UPGRADE_POWER", 0, 0, "LVL 1", "<sprite=0> 200", true, false},
      {"UPGRADE_MINIONS", 0, 199, "LVL 1", "<sprite=0> 200", true, false},
      {"UPGRADE_MINIONS", 0, 200, "LVL 1", "<sprite=0> 200", false, true},
      {"UPGRADE_POWER", 2, 1000, "LVL 2", "<sprite=0> 275", false, true},
      {"UPGRADE_POWER", 3, 349, "LVL 3", "<sprite=0> 350", true, false},
      {"UPGRADE_MINIONS", 9, 800, "LVL 9", "<sprite=0> 800", false, true},
      {"UPGRADE_POWER", 10, 1000000, "LVL 10", "MAX Level", true, false},
      {"UPGRADE_MINIONS", 12, 1000000, "LVL 12", "MAX Level", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.key << " level " << c.storedLevel << " balance " << c.balance);
    // Level 0 rows need the key to be absent, not stored as 0; a missing key shows as level 1.
    Prefs().DeleteKey(c.key);
    if (c.storedLevel) Prefs().SetInt(c.key, c.storedLevel);
    SetBalance(c.balance);
    // A new button for each row, so no label or overlay state carries over from the row before.
    IncrementalUpgrade* b = MakeButton(c.key);
    b->InitUpgrade();
    EXPECT_EQ(LevelText(*b), c.levelText);
    EXPECT_EQ(CostText(*b), c.costText);
    EXPECT_EQ(OverlayShown(*b), c.overlay);
    EXPECT_EQ(Clickable(*b), c.clickable);
  }
}

// Whole costs print without decimals: at level 3, 12.5 + 2 * 0.25 gives "13", not "13.0".
TEST_F(UpgradeButtonTest, CostsFromSceneDataPrintInTheGeneralFormat) {
  SetBalance(1000);
  IncrementalUpgrade* b = MakeButton("UPGRADE_POWER");
  b->baseUpgradeCost = 12.5f;
  b->increamentCost = 0.25f;
  Prefs().SetInt("UPGRADE_POWER", 3);
  b->InitUpgrade();
  EXPECT_FLOAT_EQ(b->cost, 13);
  EXPECT_EQ(CostText(*b), "<sprite=0> 13");
  b->increamentCost = 0.5f;
  // A repeated InitUpgrade starts again from the base cost: 12.5 + 2 * 0.5 = 13.5, where adding to
  // the earlier 13 would give 14.
  b->InitUpgrade();
  EXPECT_EQ(CostText(*b), "<sprite=0> 13.5");
}

// The price is 200 times the stage that can merge, whatever the button's own level. A merge needs
// three followers of one stage and a player level above that stage. At level 10 the label turns to
// "MAX Level" but the button can still work; there the balance must exceed the price to be
// clickable, so 200 is refused and 201 accepted, while the overlay is hidden for both.
TEST_F(UpgradeButtonTest, MergeButtonIsPricedByStageAndNeedsAMerge) {
  struct Case {
    const char* name;
    int stage, followers;  // followers of that stage
    float playerLevel;
    int storedLevel;
    int64_t balance;
    float cost;
    const char* costText;
    bool overlay, clickable;
  } cases[] = {
      {"stage 1 below level 2", 1, 3, 2, 0, 1000, 200, "<sprite=0> 200", false, true},
      {"stage 1 at level 1", 1, 3, 1, 0, 1000, 200, "<sprite=0> 200", true, false},
      {"two of a stage", 1, 2, 2, 0, 1000, 200, "<sprite=0> 200", true, false},
      {"stage 2 exactly affordable", 2, 3, 3, 0, 400, 400, "<sprite=0> 400", false, true},
      {"stage 2 short by one", 2, 3, 3, 0, 399, 400, "<sprite=0> 400", true, false},
      {"at max, exactly affordable", 1, 3, 2, 10, 200, 200, "MAX Level", false, false},
      {"at max, more than enough", 1, 3, 2, 10, 201, 200, "MAX Level", false, true},
      {"past max, no merge", 1, 2, 2, 11, 5000, 200, "MAX Level", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs().DeleteKey("MERGE");
    if (c.storedLevel) Prefs().SetInt("MERGE", c.storedLevel);
    SetBalance(c.balance);
    player->_playerLevel = c.playerLevel;
    IncrementalUpgrade* b = MakeButton("MERGE", true);
    MergeFollowers* merge = b->Object().GetComponent<MergeFollowers>();
    // One count per stage, with stage 1 at index 0. All ten start at zero, so the row's stage is
    // the only candidate.
    merge->follower_List.assign(10, 0);
    merge->follower_List[static_cast<size_t>(c.stage - 1)] = c.followers;
    b->InitUpgrade();
    EXPECT_EQ(b->mergeFollowers.Get(), merge);
    EXPECT_FLOAT_EQ(b->cost, c.cost);
    EXPECT_EQ(CostText(*b), c.costText);
    EXPECT_EQ(OverlayShown(*b), c.overlay);
    EXPECT_EQ(Clickable(*b), c.clickable);
  }
}

// A purchase charges the old price and then shows the next one: 275 - 200 leaves 75, and level 2
// costs 275. The balance before the click would have paid that, so the overlay shows that
// availability is worked out after the charge.
TEST_F(UpgradeButtonTest, BuyingAFollowerChargesAndStoresTheNextLevel) {
  AddSlots(3);
  SetBalance(275);
  IncrementalUpgrade* b = MakeButton("UPGRADE_MINIONS");
  int callbacks = 0;
  b->upgradeCallback.AddListener([&] { ++callbacks; });
  b->InitUpgrade();
  b->UpgradeClicked();
  EXPECT_EQ(player->playerFollowers.size(), 1u);
  EXPECT_EQ(coins->currencyOwned, 75);
  // Spending counts as negative earnings for the level.
  EXPECT_EQ(coins->currencyEarnedThisLevel, -200);
  EXPECT_EQ(b->upgradeLevel, 2);
  EXPECT_EQ(Prefs().GetInt("UPGRADE_MINIONS", 0), 2);
  EXPECT_EQ(LevelText(*b), "LVL 2");
  EXPECT_EQ(CostText(*b), "<sprite=0> 275");
  EXPECT_TRUE(OverlayShown(*b));  // 75 left
  EXPECT_TRUE(b->upgradeVFX->ActiveSelf());
  EXPECT_EQ(callbacks, 1);
}

// The last step, from 9 to 10. The 4200 coins left would pay any earlier price, so the overlay can
// only come from the top level.
TEST_F(UpgradeButtonTest, BuyingAtLevelNineReachesMax) {
  AddSlots(3);
  SetBalance(5000);
  Prefs().SetInt("UPGRADE_MINIONS", 9);
  IncrementalUpgrade* b = MakeButton("UPGRADE_MINIONS");
  b->InitUpgrade();
  ASSERT_FLOAT_EQ(b->cost, 800);
  b->UpgradeClicked();
  EXPECT_EQ(coins->currencyOwned, 4200);
  EXPECT_EQ(LevelText(*b), "LVL 10");
  EXPECT_EQ(CostText(*b), "MAX Level");
  EXPECT_TRUE(OverlayShown(*b));
  EXPECT_FALSE(Clickable(*b));
  EXPECT_EQ(Prefs().GetInt("UPGRADE_MINIONS", 0), 10);
}

// The balance covers the price, so the missing slot alone stops the purchase. No coins, level,
// stored key or effect may change; the absent key also shows that InitUpgrade displays level 1
// without storing it.
TEST_F(UpgradeButtonTest, AFollowerPurchaseWithEverySlotTakenDoesNothing) {
  AddSlots(0);
  SetBalance(1000);
  IncrementalUpgrade* b = MakeButton("UPGRADE_MINIONS");
  b->InitUpgrade();
  b->UpgradeClicked();
  EXPECT_EQ(coins->currencyOwned, 1000);
  EXPECT_EQ(coins->currencyEarnedThisLevel, 0);
  EXPECT_EQ(b->upgradeLevel, 1);
  EXPECT_FALSE(Prefs().HasKey("UPGRADE_MINIONS"));
  EXPECT_FALSE(b->upgradeVFX->ActiveSelf());
}

TEST_F(UpgradeButtonTest, ALockedButtonOnlyShowsItsOverlay) {
  SetBalance(1000);
  IncrementalUpgrade* b = MakeButton("UPGRADE_POWER");
  b->InitUpgrade();
  // The overlay must be hidden before the click, or its showing afterwards would prove nothing.
  ASSERT_FALSE(OverlayShown(*b));
  b->lockButton = true;
  b->UpgradeClicked();
  EXPECT_TRUE(OverlayShown(*b));
  EXPECT_EQ(coins->currencyOwned, 1000);
  EXPECT_EQ(b->upgradeLevel, 1);
  EXPECT_FALSE(Prefs().HasKey("UPGRADE_POWER"));
  // The click leaves the lock on; releasing it is up to whoever set it.
  EXPECT_TRUE(b->lockButton);
}

// A key outside the priced kinds keeps the cost set on the button: InitUpgrade does not replace
// 60.9, yet the level still rises and is stored. Rounding instead of cutting would charge 61 and
// leave 39.
TEST_F(UpgradeButtonTest, AnotherKindKeepsItsSceneCostAndStillCharges) {
  SetBalance(100);
  IncrementalUpgrade* b = MakeButton("UPGRADE_SKIN");
  b->cost = 60.9f;
  b->InitUpgrade();
  EXPECT_EQ(CostText(*b), "<sprite=0> 60.9");
  EXPECT_FALSE(OverlayShown(*b));
  b->UpgradeClicked();
  EXPECT_EQ(coins->currencyOwned, 40);  // the cost is cut to 60
  EXPECT_EQ(Prefs().GetInt("UPGRADE_SKIN", 0), 2);
}

// UpgradeClicked itself does not compare the price with the balance; that check shows only in the
// overlay and the clickable flag. Here 50 - 200 stops at zero, while the level's earnings still
// record the full 200.
TEST_F(UpgradeButtonTest, APurchaseAboveTheBalanceLeavesZero) {
  AddSlots(2);
  SetBalance(50);
  IncrementalUpgrade* b = MakeButton("UPGRADE_MINIONS");
  b->InitUpgrade();
  b->UpgradeClicked();
  EXPECT_EQ(coins->currencyOwned, 0);
  EXPECT_EQ(coins->currencyEarnedThisLevel, -200);
}

}  // namespace
}  // namespace ecotest
