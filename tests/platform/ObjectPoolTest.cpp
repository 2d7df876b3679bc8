/*
 * Checks that the pool hands a despawned copy out again instead of building a new one. A copy goes
 * round from Spawn to Despawn and back to Spawn, and the tests follow it by its pointer, its
 * lifecycle counts and PooledCount. Engine steps matter in between: they run Start and carry out
 * destruction.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/ObjectPool.h"

using namespace platform;

namespace {

// Counts the lifecycle calls, which tells a reused copy from a rebuilt one.
class Counter : public Component {
 public:
  int awakes = 0, enables = 0, disables = 0, starts = 0;
  void Awake() override { ++awakes; }
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
  void Start() override { ++starts; }
};

class PoolTest : public ::testing::Test {
 protected:
  // Puts a counter on the root and on a child, so a test can see that switching a copy off and on
  // reaches its children.
  static SceneObject* Build(Engine& e, const char* name) {
    SceneObject* root = e.CreateObject(name);
    root->AddComponent<Counter>();
    e.CreateObject("child", root)->AddComponent<Counter>();
    return root;
  }
  Engine engine;
  Template coin = [](Engine& e) { return Build(e, "coin"); };
  Template gem = [](Engine& e) { return Build(e, "gem"); };
  // Taken from the engine, so it must stay declared after it.
  ObjectPool& pool = ObjectPool::Of(engine);
  const Quat none{1, 0, 0, 0};
};

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(PoolTest, DespawnedCopyComesBackPlacedAndEnabledAgain) {
  SceneObject* parent = engine.CreateObject("parent");
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});

  SceneObject* first = pool.Spawn(coin, {1, 2, 3}, none, parent);
  engine.Step(0.02f);
  auto* counter = first->GetComponent<Counter>();
  auto* childCounter = first->Child(0)->GetComponent<Counter>();
  pool.Despawn(first);
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(first->Parent(), parent);  // parked where it was
  EXPECT_EQ(childCounter->disables, 1);
  EXPECT_EQ(pool.PooledCount(coin), 1);
  EXPECT_EQ(pool.PooledCount(gem), 0);

  SceneObject* again = pool.Spawn(coin, {5, 0, 7}, EulerToQuat({0, 45, 0}), nullptr);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->Parent(), nullptr);
  ExpectNear(again->Position(), {5, 0, 7});
  ExpectNear(again->EulerAngles(), {0, 45, 0});
  EXPECT_TRUE(again->ActiveInHierarchy());
  EXPECT_EQ(pool.PooledCount(coin), 0);
  engine.Step(0.02f);
  // One Awake and one Start for two OnEnable calls: code that must run at each spawn belongs in
  // OnEnable.
  for (Counter* c : {counter, childCounter}) {
    EXPECT_EQ(c->awakes, 1);
    EXPECT_EQ(c->enables, 2);
    EXPECT_EQ(c->starts, 1);
  }

  // And back under a turned parent: the world placement asked for, not the local one.
  pool.Despawn(again);
  // The parent is turned by 90 degrees, so a world yaw of 30 is a local yaw of -60. Taken as
  // local, the same argument would end at 120.
  EXPECT_EQ(pool.Spawn(coin, {10, 0, 4}, EulerToQuat({0, 30, 0}), parent), first);
  EXPECT_EQ(first->Parent(), parent);
  ExpectNear(first->Position(), {10, 0, 4});
  ExpectNear(first->EulerAngles(), {0, 30, 0});
}

TEST_F(PoolTest, EachTemplateHasItsOwnPool) {
  SceneObject* a = pool.Spawn(coin, {0, 0, 0}, none);
  SceneObject* b = pool.Spawn(coin, {0, 0, 0}, none);
  EXPECT_NE(a, b);
  pool.Despawn(a);
  SceneObject* g = pool.Spawn(gem, {0, 0, 0}, none);
  EXPECT_NE(g, a);
  EXPECT_EQ(g->name, "gem");
  EXPECT_EQ(pool.PooledCount(coin), 1);
  EXPECT_EQ(pool.Spawn(coin, {0, 0, 0}, none), a);
}

// If the second call stored the copy again, the two spawns below would give one object to two
// owners.
TEST_F(PoolTest, DespawningTwiceKeepsOneCopy) {
  SceneObject* a = pool.Spawn(coin, {0, 0, 0}, none);
  pool.Despawn(a);
  pool.Despawn(a);
  EXPECT_EQ(pool.PooledCount(coin), 1);
  EXPECT_EQ(pool.Spawn(coin, {0, 0, 0}, none), a);
  EXPECT_NE(pool.Spawn(coin, {0, 0, 0}, none), a);
}

TEST_F(PoolTest, DestroyedCopiesDropOut) {
  struct Case {
    const char* name;
    bool destroyParent;
  } cases[] = {{"copy destroyed", false}, {"its parent destroyed", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* parent = engine.CreateObject("parent");
    Ref<SceneObject> parentRef(parent);
    SceneObject* copy = pool.Spawn(coin, {0, 0, 0}, none, parent);
    Ref<SceneObject> ref(copy);
    pool.Despawn(copy);
    engine.Destroy(c.destroyParent ? parent : copy);
    // Destruction is carried out in the next step, but the count must leave the copy out now, or a
    // spawn in between could hand out a dying object.
    EXPECT_EQ(pool.PooledCount(coin), 0);  // already on its way out
    engine.Step(0.02f);
    EXPECT_FALSE(ref);
    SceneObject* fresh = pool.Spawn(coin, {0, 0, 0}, none);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->ActiveInHierarchy());
    engine.Destroy(fresh);
    // In the second case the parent is already gone and this passes null.
    engine.Destroy(parentRef.Get());
    engine.Step(0.02f);
  }
}

// An object with no pool is destroyed at the next step, and null is ignored.
TEST_F(PoolTest, DespawningWhatThePoolDidNotSpawnDestroysIt) {
  SceneObject* stranger = engine.CreateObject("stranger");
  Ref<SceneObject> ref(stranger);
  pool.Despawn(stranger);
  pool.Despawn(nullptr);
  engine.Step(0.02f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(pool.PooledCount(coin), 0);
}

}  // namespace
