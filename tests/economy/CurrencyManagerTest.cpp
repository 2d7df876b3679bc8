/*
 * Follows a coin balance from the stored preference through updates, the counter text and the
 * icon's pop to coins that fly across the screen and pay out as they land. Most tests let the
 * fixture build the manager with MakeCoins, whose callback sets fields before the balance is
 * loaded, then change the balance and step simulated time with Frames or Run. A frame lasts 1/64
 * s, so the frame counts place a check just before or just after a delay. Coins come from template
 * functions through an object pool, and their movers decide when each share is credited.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "economy/CurrencyFormat.h"
#include "economy/EconomyScene.h"
#include "economy/IncrementalUpgrade.h"
#include "economy/Move2DObjectToUI.h"
#include "economy/Move3DObjectToUI.h"
#include "engine/graphics/Camera.h"
#include "engine/pool/ObjectPool.h"
#include "presentation/ButtonAnimator.h"

namespace ecotest {
namespace {

using CurrencyManagerTest = EconomyScene;

// Landed coins stay among the engine's objects while they wait in the pool, so only those active
// in the hierarchy count as flying.
template <class Mover>
int ActiveCount(Engine& engine) {
  int n = 0;
  for (auto& o : engine.Objects())
    if (o->ActiveInHierarchy() && o->GetComponent<Mover>()) ++n;
  return n;
}

TEST_F(CurrencyManagerTest, LoadsTheStoredBalanceAndWritesItBack) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    int64_t defaultValue;
    int64_t balance;
    const char* counter;
  } cases[] = {
      {"empty store takes the default", std::nullopt, 100, 100, "100"},
      {"no default set", std::nullopt, 0, 0, "0"},
      {"stored balance", "2500", 100, 2500, "2.5K"},
      {"stored negative balance clamps", "-40", 100, 0, "0"},
      {"unreadable text takes the default", "12abc", 100, 100, "100"},
      {"empty text takes the default", "", 100, 100, "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    // Each case has an engine of its own, and the stored text must be there before Build, because
    // the manager loads its balance in the course of it. A case without stored text leaves the key
    // missing, which is not the same as the empty text tested last.
    if (c.stored) Services::Of(e).Prefs().SetString("CoinsOwned", *c.stored);
    CurrencyManager* m = nullptr;
    TextLabel* text = nullptr;
    e.Build([&] {
      text = e.CreateObject("Counter")->AddComponent<TextLabel>();
      m = e.CreateObject("Coins")->AddComponent<CurrencyManager>();
      // Set after AddComponent and still used, since loading waits until this callback has wired
      // the fields.
      m->_defaultValue = c.defaultValue;
      m->_currencyText = text;
      m->_currencyIcon = e.CreateObject("Icon");
    });
    EXPECT_EQ(m->currencyOwned, c.balance);
    // The balance is written back even when it did not come from the store: "12abc" is replaced by
    // "100" and "-40" by "0".
    EXPECT_EQ(Services::Of(e).Prefs().GetString("CoinsOwned", "?"), std::to_string(c.balance));
    EXPECT_EQ(text->Text(), c.counter);
    EXPECT_EQ(m->currencyEarnedThisLevel, 0);
    EXPECT_EQ(m->multiplier, 1);
  }
}

TEST_F(CurrencyManagerTest, KeyFromSceneData) {
  Prefs().SetString("Gold", "77");
  // The key has to change inside the callback; set after MakeCoins, it would come too late for the
  // load and the default key would have been written.
  MakeCoins([](CurrencyManager& m) { m.KEY_CURRENCY_OWNED = "Gold"; });
  EXPECT_EQ(coins->currencyOwned, 77);
  EXPECT_FALSE(Prefs().HasKey("CoinsOwned"));
}

TEST_F(CurrencyManagerTest, UpdateClampsAtZeroRoundsThroughAFloatAndPopsOnGains) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kTopFloat = 9223371487098961920LL;  // largest float below 2^63
  // The new balance passes through a float, which holds whole numbers exactly only up to 2^24 =
  // 16777216. Adding 1 there gives a tie that rounds back to 16777216, and 123456789 becomes
  // 123456792, as floats of that size lie 8 apart. The level's earnings take the exact, unclamped
  // value instead: 30 - 50 leaves a balance of 0 but earnings of -50. The icon pops on the sign of
  // the value added, even if the balance stays the same.
  struct Case {
    int64_t start, value;
    bool addToLevelEarnings;
    int64_t balance, earningsDelta;
    bool pops;
  } cases[] = {
      {30, -50, true, 0, -50, false},
      {30, 0, true, 30, 0, false},
      {30, 20, true, 50, 20, true},
      {30, 20, false, 50, 0, true},
      {0, -1, false, 0, 0, false},
      {16777216, 1, true, 16777216, 1, true},
      {0, 16777217, true, 16777216, 16777217, true},
      {0, 123456789, true, 123456792, 123456789, true},
      // Sums past the int64 range saturate instead of wrapping.
      {0, kMax, false, kTopFloat, 0, true},
      {kTopFloat, kMax, false, kTopFloat, 0, true},
  };
  MakeCoins();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.value);
    coins->currencyOwned = c.start;
    // One manager serves all the cases, so earnings pile up and only the difference can be
    // checked.
    int64_t earnedBefore = coins->currencyEarnedThisLevel;
    // Clearing the key and the counter proves that this update wrote both, even when it adds 0 and
    // the balance stays at 30.
    Prefs().DeleteKey("CoinsOwned");
    counter->SetText("");
    coins->UpdateCurrency(c.value, c.addToLevelEarnings, false);
    EXPECT_EQ(coins->currencyOwned, c.balance);
    EXPECT_EQ(coins->currencyEarnedThisLevel - earnedBefore, c.earningsDelta);
    EXPECT_EQ(Prefs().GetString("CoinsOwned", "?"), std::to_string(c.balance));
    EXPECT_EQ(counter->Text(), CurrencyFormat::FormatNumber(static_cast<double>(c.balance)));
    // Three frames are 0.047 s, early enough to catch the icon while it is still enlarged.
    Frames(3);
    if (c.pops) {
      EXPECT_GT(icon->LocalScale().x, 1.02f);
    } else {
      // An exact comparison holds here because without a gain the scale is never touched.
      EXPECT_EQ(icon->LocalScale(), Vec3(1));
    }
    // Lets the pop finish, so the next case starts from a scale of 1.
    Run(0.3f);
    EXPECT_NEAR(icon->LocalScale().x, 1, 1e-5f);
  }
}

TEST_F(CurrencyManagerTest, PopsOverlapFromTheScaleOfTheirMoment) {
  MakeCoins();
  coins->UpdateCurrency(5, true, false);
  Frames(4);  // 0.0625 s into the first pop
  float mid = icon->LocalScale().x;
  coins->UpdateCurrency(5, true, false);
  Frames(1);
  // The second pop starts from the scale the first had reached. Restarting at 1 would show as a
  // drop below mid, and stacking both pops would exceed 1.1.
  EXPECT_GE(icon->LocalScale().x, mid);
  EXPECT_LE(icon->LocalScale().x, 1.1f + 1e-5f);
  Run(0.5f);
  EXPECT_NEAR(icon->LocalScale().x, 1, 1e-5f);
}

TEST_F(CurrencyManagerTest, ButtonsRefreshOneTenthSecondAfterEachChange) {
  MakeCoins();
  SceneObject* buttonObject = engine.CreateObject("Button", &canvas->Object());
  IncrementalUpgrade* button = nullptr;
  engine.Build([&] {
    button = buttonObject->AddComponent<IncrementalUpgrade>();
    button->KEY_UPGRADE_LEVEL = "UPGRADE_MINIONS";
    button->upgradeCostText = engine.CreateObject("Cost", buttonObject)->AddComponent<TextLabel>();
    button->upgradeLevelText =
        engine.CreateObject("Level", buttonObject)->AddComponent<TextLabel>();
    button->overlay = engine.CreateObject("Overlay", buttonObject);
    button->buttonAnimator = buttonObject->AddComponent<ButtonAnimator>();
  });
  // Registered by hand, since the manager refreshes only the buttons in this list.
  coins->_upgradeButtons.emplace_back(button);
  Frames(8);  // past the button's start-up refresh and the one of the loading, at 0 coins
  ASSERT_TRUE(button->overlay->ActiveSelf());

  // The refresh is due 0.1 s after the change, which falls between the sixth and the seventh
  // frame. With 500 coins the button can be clicked; the 100 left after the next change are too
  // few.
  coins->UpdateCurrency(500, true, false);
  Frames(6);  // 0.094 s
  EXPECT_TRUE(button->overlay->ActiveSelf());
  Frames(1);  // 0.109 s
  EXPECT_FALSE(button->overlay->ActiveSelf());
  EXPECT_TRUE(button->buttonAnimator->canBeClicked);

  coins->UpdateCurrency(-400, true, false);
  Frames(7);
  EXPECT_TRUE(button->overlay->ActiveSelf());
  EXPECT_FALSE(button->buttonAnimator->canBeClicked);
}

// World coins chase a pixel through the main camera.
void AddMainCamera(Engine& engine) {
  SceneObject* cam = engine.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>();
}

// Returns a function that builds one coin, which runs only when a new copy is needed, not when the
// template is assigned.
Template FlatCoin() {
  return [](Engine& e) {
    SceneObject* o = e.CreateObject("Coin2D");
    o->AddComponent<Move2DObjectToUI>();
    return o;
  };
}

Template WorldCoin() {
  return [](Engine& e) {
    SceneObject* o = e.CreateObject("Coin3D");
    e.CreateObject("Model", o);
    o->AddComponent<Move3DObjectToUI>();
    return o;
  };
}

TEST_F(CurrencyManagerTest, SpawnedCoinsSplitTheAmountAndCreditItAsTheyLand) {
  // Up to the maximum each coin carries 1; above it the number of coins stays at the maximum and
  // each carries more. Zero and negative values spawn nothing and credit nothing, so -5 does not
  // lower the balance.
  struct Case {
    int64_t value;
    int max;
    int coinsSpawned;
  } cases[] = {
      {7, 20, 7}, {20, 20, 20}, {21, 20, 20}, {250, 20, 20}, {0, 20, 0}, {-5, 20, 0}, {3, 1, 1},
  };
  AddMainCamera(engine);
  MakeCoins([](CurrencyManager& m) {
    m._currency2DPrefab = FlatCoin();
    m._currency3DPrefab = WorldCoin();
  });
  for (bool flat : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (flat ? "2D " : "3D ") << c.value << " max " << c.max);
      coins->_max2DObjectCount = coins->_max3DObjectCount = c.max;
      // Balance and earnings carry over from case to case, so both are compared with their values
      // just before the spawn.
      int64_t before = coins->currencyOwned, earnedBefore = coins->currencyEarnedThisLevel;
      if (flat)
        coins->SpawnCoins2D(Vec3(100, 200, 0), c.value);
      else
        coins->SpawnCoins3D(Vec3(1, 5, 50), c.value);
      EXPECT_EQ(
          flat ? ActiveCount<Move2DObjectToUI>(engine) : ActiveCount<Move3DObjectToUI>(engine),
          c.coinsSpawned);
      EXPECT_EQ(coins->currencyOwned, before);  // nothing before the first landing
      // Four seconds let every coin land; one still in flight would also spoil the next case's
      // count.
      Run(4);
      int64_t credited = c.coinsSpawned > 0 ? c.value : 0;
      EXPECT_EQ(coins->currencyOwned, before + credited);
      EXPECT_EQ(coins->currencyEarnedThisLevel, earnedBefore + credited);
      EXPECT_EQ(ActiveCount<Move2DObjectToUI>(engine) + ActiveCount<Move3DObjectToUI>(engine), 0);
    }
  }
  // Landed coins went back to the pool and are reused.
  EXPECT_EQ(ObjectPool::Of(engine).PooledCount(coins->_currency2DPrefab), 20);
  // The last case left the maximum at 1. With 20 again, the test coins must empty the pool of its
  // 20 copies.
  coins->_max2DObjectCount = 20;
  coins->Spawn2DTestCoins();
  EXPECT_EQ(ObjectPool::Of(engine).PooledCount(coins->_currency2DPrefab), 0);
}

TEST_F(CurrencyManagerTest, TheRemainderRidesOnTheLastSpawnedCoin) {
  // Each copy glides a little faster than the one before, so the last spawned lands first.
  static int made;
  // A static outlives the test, so it is reset in case the test is repeated in one process.
  made = 0;
  MakeCoins([](CurrencyManager& m) {
    m._currency2DPrefab = [](Engine& e) {
      SceneObject* o = e.CreateObject("Coin2D");
      auto* mover = o->AddComponent<Move2DObjectToUI>();
      // Equal minimum and maximum take the chance out of each flight. The move value acts like a
      // duration, smaller landing sooner: it falls from 1.0 for the first coin to 0.43 for the
      // twentieth.
      mover->_burstSpeedMin = mover->_burstSpeedMax = 0.2f;
      mover->_moveSpeedMin = mover->_moveSpeedMax = 1.0f - 0.03f * static_cast<float>(made++);
      return o;
    };
  });
  coins->SpawnCoins2D(Vec3(0), 250);
  // Twenty builds show that each coin came fresh from the template, so the order of the speeds is
  // the order of spawning.
  ASSERT_EQ(made, 20);
  while (coins->currencyOwned == 0 && Now() < 3) Frames(1);
  // 250 over 20 coins is 12 each with 10 left over. Stepping one frame at a time stops at the
  // first landing, which must bring 12 + 10 = 22; the other 19 coins bring the remaining 228.
  EXPECT_EQ(coins->currencyOwned, 12 + 10);
  Run(2);
  EXPECT_EQ(coins->currencyOwned, 250);
}

TEST_F(CurrencyManagerTest, LandingHapticsAreThrottled) {
  MakeCoins([](CurrencyManager& m) { m._currency2DPrefab = FlatCoin(); });
  coins->SpawnCoins2D(Vec3(0), 20);
  Run(2);
  ASSERT_EQ(coins->currencyOwned, 20);
  const auto& events = HapticEvents();
  ASSERT_FALSE(events.empty());
  // Twenty coins of 1 land close together, so some landings must pass without a haptic. Those that
  // play are at least 0.05 s apart, with 1e-9 allowed for rounding.
  EXPECT_LT(events.size(), 20u);
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].type, HapticType::LightImpact);
    if (i > 0) {
      EXPECT_GE(events[i].time - events[i - 1].time, 0.05 - 1e-9);
    }
  }
}

TEST_F(CurrencyManagerTest, ACoinWithoutItsMoverNeverLands) {
  MakeCoins([](CurrencyManager& m) {
    m._currency2DPrefab = [](Engine& e) { return e.CreateObject("Bare coin"); };
  });
  coins->SpawnCoins2D(Vec3(40, 50, 0), 5);
  Run(2);
  // The credit hangs on the mover's landing, so without one the amount is never paid, and the
  // coins stay active where they were spawned.
  EXPECT_EQ(coins->currencyOwned, 0);
  int bare = 0;
  for (auto& o : engine.Objects())
    if (o->name == "Bare coin") {
      ++bare;
      EXPECT_TRUE(o->ActiveSelf());
      EXPECT_EQ(o->LocalPosition(), Vec3(40, 50, 0));
      EXPECT_EQ(o->Parent(), coinParent);
    }
  EXPECT_EQ(bare, 5);
}

TEST_F(CurrencyManagerTest, AMaximumBelowOneCreditsAtOnce) {
  MakeCoins([](CurrencyManager& m) {
    m._currency2DPrefab = FlatCoin();
    m._max2DObjectCount = 0;
  });
  // With no coin to carry it, the whole amount is credited within the call, so no time is run
  // before the check. This differs from an amount of zero or less, which credits nothing.
  coins->SpawnCoins2D(Vec3(0), 30);
  EXPECT_EQ(coins->currencyOwned, 30);
  EXPECT_EQ(ActiveCount<Move2DObjectToUI>(engine), 0);
}

TEST_F(CurrencyManagerTest, TestCoinsCountAsLevelEarnings) {
  MakeCoins();
  coins->AddTestCoins(40);
  // A negative amount lowers the earnings as well as the balance: 40 - 15 = 25 in both.
  coins->AddTestCoins(-15);
  EXPECT_EQ(coins->currencyOwned, 25);
  EXPECT_EQ(coins->currencyEarnedThisLevel, 25);
}

}  // namespace
}  // namespace ecotest
