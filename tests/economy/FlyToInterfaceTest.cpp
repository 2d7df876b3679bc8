/*
 * Checks three kinds of flight towards the interface: canvas coins that glide to a canvas point,
 * world objects that chase the point behind a screen position, and batches of pooled icons that
 * credit coins as they land. A test starts a flight with SetTarget or SpawnObjects, advances the
 * engine in steps of 1/64 s and then reads positions, active flags and arrival counts. The
 * fixtures build on the canvas and engine of EconomyScene, so an overriding SetUp has to run the
 * base one first.
 */
#include <cmath>

#include "economy/EconomyScene.h"
#include "economy/Move2DObjectToUI.h"
#include "economy/Move3DObjectToUI.h"
#include "economy/UIMagnetEffect.h"
#include "engine/graphics/Camera.h"
#include "engine/pool/ObjectPool.h"

namespace ecotest {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// --- interface coins ---

class Move2DTest : public EconomyScene {
 protected:
  Move2DObjectToUI* MakeCoin(Vec3 local, float burst, float glide) {
    SceneObject* o = engine.CreateObject("Coin", &canvas->Object());
    o->SetLocalPosition(local);
    o->SetLocalScale(Vec3(0.2f));
    auto* m = o->AddComponent<Move2DObjectToUI>();
    // Equal bounds pin the random choice. The values are durations in seconds: with glide 0.5 the
    // coin takes half a second to reach its target.
    m->_burstSpeedMin = m->_burstSpeedMax = burst;
    m->_moveSpeedMin = m->_moveSpeedMax = glide;
    o->SetActive(false);
    return m;
  }
  int arrivals = 0;
};

TEST_F(Move2DTest, WithoutBurstGlidesStraightAndLinearly) {
  Move2DObjectToUI* coin = MakeCoin({100, 100, 0}, 0.25f, 0.5f);
  SceneObject& o = coin->Object();
  coin->SetTarget({500, 900, 0}, false, [this] { ++arrivals; });
  EXPECT_TRUE(o.ActiveSelf());
  EXPECT_EQ(o.LocalScale(), Vec3(1));
  float z = o.LocalEulerAngles().z;
  EXPECT_GE(z, 0);
  EXPECT_LT(z, 360);
  EXPECT_NEAR(z, std::round(z), 1e-2f);

  // 16 frames make 0.25 s, half of the glide: x is (100 + 500) / 2 = 300 and y is (100 + 900) / 2
  // = 500.
  Run(0.25f);
  ExpectNear(o.LocalPosition(), {300, 500, 0});
  EXPECT_EQ(arrivals, 0);
  Run(0.25f);
  ExpectNear(o.LocalPosition(), {500, 900, 0});
  EXPECT_EQ(arrivals, 1);
  Run(0.5f);
  EXPECT_EQ(arrivals, 1);
  EXPECT_TRUE(o.ActiveSelf());  // switching off is the callback's business
}

TEST_F(Move2DTest, BurstsToANearbyPointFirst) {
  Move2DObjectToUI* coin = MakeCoin({100, 100, 0}, 0.25f, 0.5f);
  SceneObject& o = coin->Object();
  coin->SetTarget({500, 900, 0}, true, [this] { ++arrivals; });
  // The burst point is random, so the test reads it after exactly the 0.25 s of the burst and
  // measures the glide from there.
  Run(0.25f);
  Vec3 burst = o.LocalPosition();
  EXPECT_LE(std::abs(burst.x - 100), 200);
  EXPECT_LE(std::abs(burst.y - 100), 200);
  EXPECT_EQ(burst.z, 0);
  EXPECT_NE(burst, Vec3(100, 100, 0));
  Run(0.25f);
  ExpectNear(o.LocalPosition(), (burst + Vec3(500, 900, 0)) * 0.5f, 1e-2f);
  Run(0.25f);
  ExpectNear(o.LocalPosition(), {500, 900, 0});
  EXPECT_EQ(arrivals, 1);
}

TEST_F(Move2DTest, ACallbackMayStartTheNextFlight) {
  Move2DObjectToUI* coin = MakeCoin({0, 0, 0}, 0.1f, 0.1f);
  // The callback starts a flight on the coin that is just ending one. Ending the old flight must
  // not clear state after calling back, or the new target would be lost. The sum 1 + 10 = 11 shows
  // that both callbacks ran once.
  coin->SetTarget({10, 0, 0}, false, [this, coin] {
    ++arrivals;
    coin->SetTarget({20, 0, 0}, false, [this] { arrivals += 10; });
  });
  Run(0.5f);
  EXPECT_EQ(arrivals, 11);
  ExpectNear(coin->Object().LocalPosition(), {20, 0, 0});
}

// --- world objects ---

// The main camera at the origin looking along +Z: the screen centre lies on the Z axis.
class Move3DTest : public EconomyScene {
 protected:
  void SetUp() override {
    EconomyScene::SetUp();
    camObject = engine.CreateObject("Main Camera");
    camObject->tag = "MainCamera";
    camObject->AddComponent<Camera>();
  }
  Move3DObjectToUI* MakeSoul(Vec3 world) {
    SceneObject* o = engine.CreateObject("Soul");
    model = engine.CreateObject("Model", o);
    o->SetPosition(world);
    return o->AddComponent<Move3DObjectToUI>();
  }
  const Vec3 kCentre{540, 960, 0};
  SceneObject* camObject = nullptr;
  SceneObject* model = nullptr;
  int arrivals = 0;
};

TEST_F(Move3DTest, WithoutBurstChasesFromTheNextFrameAtItsSpeed) {
  Move3DObjectToUI* soul = MakeSoul({0, 0, 40});
  soul->SetTarget(kCentre, false, [this] { ++arrivals; });
  EXPECT_TRUE(soul->IsMovingTowardsTarget());
  EXPECT_EQ(soul->Object().Position(), Vec3(0, 0, 40));
  // The chased point lies 50 units in front of the camera and the speed is 50 units a second, so
  // one frame covers 0.78 units. A 13th full step would overshoot to 50.16, yet the object has to
  // end at 50.
  Frames(1);
  ExpectNear(soul->Object().Position(), {0, 0, 40 + 50 * kFrame});
  Frames(11);  // 12 frames cover 9.4 of the 10 units
  EXPECT_EQ(arrivals, 0);
  EXPECT_TRUE(soul->Object().ActiveSelf());
  Frames(1);
  EXPECT_EQ(arrivals, 1);
  EXPECT_FALSE(soul->Object().ActiveSelf());
  EXPECT_FALSE(soul->IsMovingTowardsTarget());
  ExpectNear(soul->Object().Position(), {0, 0, 50});
}

TEST_F(Move3DTest, AStartWithinHalfAUnitArrivesOnTheFirstChasingFrame) {
  Move3DObjectToUI* soul = MakeSoul({0.3f, 0, 49.8f});
  soul->SetTarget(kCentre, false, [this] { ++arrivals; });
  Frames(1);
  EXPECT_EQ(arrivals, 1);
  EXPECT_FALSE(soul->Object().ActiveSelf());
}

TEST_F(Move3DTest, TheBurstIgnoresTheTimeScaleButTheChaseDoesNot) {
  engine.GetTime().timeScale = 0;
  Move3DObjectToUI* soul = MakeSoul({0, 0, 20});
  soul->SetTarget(kCentre, true, [this] { ++arrivals; });
  EXPECT_FALSE(soul->IsMovingTowardsTarget());
  // 0.45 s rounds to 29 frames, or 0.453 s, short of the shortest burst; 22 more frames make 0.797
  // s, past the longest.
  Run(0.45f);
  EXPECT_FALSE(soul->IsMovingTowardsTarget());
  Run(0.35f);  // the burst lasts 0.5 to 0.75 unscaled seconds
  ASSERT_TRUE(soul->IsMovingTowardsTarget());
  Vec3 burst = soul->Object().Position();
  EXPECT_LE(std::abs(burst.x), 5);
  EXPECT_LE(std::abs(burst.y), 5);
  EXPECT_NEAR(burst.z, 17, 1e-3f);
  Run(1);
  EXPECT_EQ(soul->Object().Position(), burst);  // frozen
  engine.GetTime().timeScale = 1;
  Run(1);
  EXPECT_EQ(arrivals, 1);
}

TEST_F(Move3DTest, TheChasedPointFollowsTheCamera) {
  Move3DObjectToUI* soul = MakeSoul({0, 0, 10});
  soul->SetTarget(kCentre, false, {});
  Run(0.25f);
  // Moving the camera in mid-flight shifts the chased point to (10, 0, 50), so it has to be worked
  // out during the chase and not just once in SetTarget.
  camObject->SetPosition({10, 0, 0});
  Run(1);
  EXPECT_FALSE(soul->Object().ActiveSelf());
  ExpectNear(soul->Object().Position(), {10, 0, 50}, 0.5f);
}

TEST_F(Move3DTest, TheModelWobblesSidewaysAndComesBack) {
  Move3DObjectToUI* soul = MakeSoul({0, 0, -500});  // far away: keeps flying
  model->SetLocalPosition({2, 0, 0});
  soul->SetTarget(kCentre, false, {});
  // 550 units at 50 a second take 11 s, so the object is still flying after these 52 frames. The
  // wobble moves the child around its own starting x of 2, while the chase moves the parent.
  for (int i = 0; i < 52; ++i) {
    Frames(1);
    EXPECT_LE(std::abs(model->LocalPosition().x - 2), 5.0f);
  }
  EXPECT_NEAR(model->LocalPosition().x, 2, 1e-4f);  // 0.8 s: out and back
}

// --- magnet icons ---

class MagnetTest : public EconomyScene {
 protected:
  void SetUp() override {
    EconomyScene::SetUp();
    MakeCoins();
    SceneObject* o = engine.CreateObject("Magnet", &canvas->Object());
    magnet = o->AddComponent<UIMagnetEffect>();
    magnet->_objectParent = engine.CreateObject("Icons", &canvas->Object());
    magnet->_objectTarget = engine.CreateObject("IconTarget", &canvas->Object());
    magnet->_objectTarget->SetLocalPosition({800, 1700, 0});
  }
  // Landed icons stay among the engine's objects, switched off in the pool, so the active flag
  // tells a flying icon from a pooled one.
  int FlyingIcons() {
    int n = 0;
    for (auto& o : engine.Objects())
      if (o->name == "Icon" && o->ActiveSelf()) ++n;
    return n;
  }
  // Hides the HUD object of the same name in EconomyScene; this one is the factory given to
  // SpawnObjects and to the pool count.
  Template icon = [](Engine& e) { return e.CreateObject("Icon"); };
  UIMagnetEffect* magnet = nullptr;
};

TEST_F(MagnetTest, SplitsTheAmountCreditsTheRemainderAtOnceAndTheSharesOnLanding) {
  struct Case {
    int quantity, max;
    bool isCoin, withManager;
    int icons;
    int64_t atOnce, total;
  } cases[] = {
      {45, 20, true, true, 20, 5, 45}, {7, 20, true, true, 7, 0, 7},
      {40, 20, true, true, 20, 0, 40}, {45, 20, false, true, 20, 0, 0},
      {45, 20, true, false, 20, 0, 0}, {0, 20, true, true, 0, 0, 0},
      {-3, 20, true, true, 0, 0, 0},   {12, 0, true, true, 0, 12, 12},
  };
  // Shares are whole numbers: 45 over 20 icons gives 2 each, and the remaining 45 - 40 = 5 are
  // credited at once. An amount of 7 needs just 7 icons worth 1 each, and a limit of 0 credits the
  // full 12 without a flight. The rounds share one balance, hence the differences from before.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.quantity << " max " << c.max << " coin " << c.isCoin
                                    << " manager " << c.withManager);
    magnet->_maxObjectCount = c.max;
    int64_t before = coins->currencyOwned;
    magnet->SpawnObjects(c.quantity, Vec3(300, 400, 0), icon, c.isCoin,
                         c.withManager ? coins : nullptr);
    EXPECT_EQ(FlyingIcons(), c.icons);
    EXPECT_EQ(coins->currencyOwned - before, c.atOnce);
    Run(1.5f);
    EXPECT_EQ(FlyingIcons(), 0);
    EXPECT_EQ(coins->currencyOwned - before, c.total);
  }
  // Every icon landed on the target and went back to the pool.
  EXPECT_EQ(ObjectPool::Of(engine).PooledCount(icon), 20);
  for (auto& o : engine.Objects())
    if (o->name == "Icon") {
      EXPECT_EQ(o->Parent(), magnet->_objectParent.Get());
      ExpectNear(o->LocalPosition(), {800, 1700, 0});
    }
}

TEST_F(MagnetTest, LandingHapticsAreThrottled) {
  magnet->SpawnObjects(20, Vec3(0), icon, false, nullptr);
  Run(1.5f);
  const auto& events = HapticEvents();
  // Without a recorded event the spacing loop below would pass without checking anything.
  ASSERT_FALSE(events.empty());
  EXPECT_LT(events.size(), 20u);
  for (size_t i = 1; i < events.size(); ++i)
    EXPECT_GE(events[i].time - events[i - 1].time, 0.05 - 1e-9);
  EXPECT_TRUE(magnet->_canPlayHaptic);
}

}  // namespace
}  // namespace ecotest
