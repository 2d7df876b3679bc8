#include <gtest/gtest.h>

#include <functional>
#include "engine/graphics/Trail.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"
#include "engine/services/SceneManager.h"

using namespace platform;

namespace {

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
  static SceneObject* Build(Engine& e, const char* name) {
    SceneObject* root = e.CreateObject(name);
    root->AddComponent<Counter>();
    e.CreateObject("child", root)->AddComponent<Counter>();
    return root;
  }
  Engine engine;
  Template coin = [](Engine& e) { return Build(e, "coin"); };
  Template gem = [](Engine& e) { return Build(e, "gem"); };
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
  for (Counter* c : {counter, childCounter}) {
    EXPECT_EQ(c->awakes, 1);
    EXPECT_EQ(c->enables, 2);
    EXPECT_EQ(c->starts, 1);
  }

  // And back under a turned parent: the world placement asked for, not the local one.
  pool.Despawn(again);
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
    EXPECT_EQ(pool.PooledCount(coin), 0);  // already on its way out
    engine.Step(0.02f);
    EXPECT_FALSE(ref);
    SceneObject* fresh = pool.Spawn(coin, {0, 0, 0}, none);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->ActiveInHierarchy());
    engine.Destroy(fresh);
    engine.Destroy(parentRef.Get());
    engine.Step(0.02f);
  }
}

// Scene after scene, each prewarms copies that the next scene's unload destroys: what the pool
// keeps stays what one scene needs, whether the scenes share one template for the run (each
// holding a copy of it, which shares its pool) or each makes its own.
TEST_F(PoolTest, WhatThePoolKeepsStaysBoundedSceneAfterScene) {
  struct Case {
    const char* name;
    bool sharedTemplate;
  } cases[] = {{"one template for the run", true}, {"a template of each scene", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine run;
    ObjectPool& runPool = ObjectPool::Of(run);
    for (int scene = 0; scene < 20; ++scene) {
      const Template tmpl =
          c.sharedTemplate ? coin : Template([](Engine& e) { return Build(e, "gem"); });
      runPool.Prewarm(tmpl, 3);
      ASSERT_EQ(runPool.CopyCount(tmpl), 3);
      std::vector<Ref<SceneObject>> copies;
      for (int i = 0; i < 3; ++i) copies.emplace_back(runPool.SpawnAsNew(tmpl, {0, 0, 0}, none));
      EXPECT_EQ(runPool.CopyCount(tmpl), 3) << "the prewarmed copies, reused";
      runPool.Despawn(copies[0].Get());
      run.Step(0.02f);
      EXPECT_EQ(runPool.TemplateCount(), 1);
      EXPECT_EQ(runPool.BuiltStateCount(), 3);
      for (auto& copy : copies) run.Destroy(copy.Get());
      run.Step(0.02f);
    }
    EXPECT_EQ(runPool.CopyCount(coin), 0);
  }
}

TEST_F(PoolTest, DespawningWhatThePoolDidNotSpawnDestroysIt) {
  SceneObject* stranger = engine.CreateObject("stranger");
  Ref<SceneObject> ref(stranger);
  pool.Despawn(stranger);
  pool.Despawn(nullptr);
  engine.Step(0.02f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(pool.PooledCount(coin), 0);
}

TEST_F(PoolTest, TimedDespawnLeavesInTheFrameATimedDestroyWould) {
  // Frames of 0.1 s; each case despawns (or destroys) its copy with a delay after frame 1, so
  // that the end of the next frame is the first it can leave at.
  struct Case {
    const char* name;
    float delay;
    bool pooled;       // else an object of no pool, destroyed instead
    int earlyDespawn;  // frame after which it is despawned by hand and spawned again (0: never)
    int lastFrameIn;   // the last frame after which it is still in play
  } cases[] = {
      {"no delay", 0, true, 0, 1},
      {"five seconds", 5, true, 0, 50},
      {"not a copy", 5, false, 0, 50},
      // Put back early and reused: the old wait does not cut the new use short.
      {"reused before its time", 5, true, 10, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* obj =
        c.pooled ? pool.SpawnAsNew(coin, {0, 0, 0}, none) : engine.CreateObject("stranger");
    Ref<SceneObject> ref(obj);
    engine.Step(0.1f);
    pool.Despawn(obj, c.delay);
    EXPECT_TRUE(obj->ActiveSelf()) << "not before the frame ends";
    int lastIn = 0;
    for (int frame = 1; frame <= 60; ++frame) {
      if (frame > 1) engine.Step(0.1f);
      if (frame == c.earlyDespawn) {
        pool.Despawn(obj);
        ASSERT_EQ(pool.SpawnAsNew(coin, {0, 0, 0}, none), obj);
      }
      bool inPlay = ref && obj->ActiveSelf() && !pool.IsIdle(*obj);
      if (inPlay) lastIn = frame;
    }
    EXPECT_EQ(lastIn, std::min(c.lastFrameIn, 60));
    if (ref) pool.Despawn(ref.Get());
  }
}

TEST_F(PoolTest, ReusedCopyHasItsBodiesAtRestAndItsTrailsAsBuilt) {
  Template thrown = [](Engine& e) {
    SceneObject* root = e.CreateObject("thrown");
    auto* body = root->AddComponent<Rigidbody>();
    body->mass = 4;
    body->drag = 0.5f;
    auto* trail = root->AddComponent<Trail>();
    trail->widthMultiplier = 0.7f;
    trail->minVertexDistance = 0;
    return root;
  };
  // What one use changes, and what a copy must again be like before its next.
  struct Case {
    const char* name;
    void (*use)(Rigidbody&, Trail&);
  } cases[] = {
      {"thrown",
       [](Rigidbody& b, Trail&) {
         b.AddForce({0, 40, 8}, ForceMode::Impulse);
       }},
      {"pushed over the next step",
       [](Rigidbody& b, Trail&) {
         b.AddForce({0, 900, 0});
       }},
      {"spun and retuned",
       [](Rigidbody& b, Trail& t) {
         b.angularVelocity = {0, 6, 0};
         b.mass = 1;
         b.useGravity = false;
         b.isKinematic = true;
         t.widthMultiplier = 0;
         t.emitting = false;
         t.time = -1;
       }},
  };
  SceneObject* fresh = engine.Instantiate(thrown, {0, 0, 0}, none);
  const Rigidbody& built = *fresh->GetComponent<Rigidbody>();
  const Trail& builtTrail = *fresh->GetComponent<Trail>();
  fresh->SetActive(false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* copy = pool.SpawnAsNew(thrown, {0, 3, 0}, none);
    auto* body = copy->GetComponent<Rigidbody>();
    auto* trail = copy->GetComponent<Trail>();
    c.use(*body, *trail);
    for (int i = 0; i < 10; ++i) engine.Step(0.05f);
    // Despawned with a force still waiting, too: the next use must not get it.
    body->AddForce({0, 500, 0});
    pool.Despawn(copy);
    ASSERT_EQ(pool.SpawnAsNew(thrown, {0, 3, 0}, none), copy);
    EXPECT_EQ(body->velocity, built.velocity);
    EXPECT_EQ(body->angularVelocity, built.angularVelocity);
    EXPECT_EQ(body->mass, built.mass);
    EXPECT_EQ(body->drag, built.drag);
    EXPECT_EQ(body->useGravity, built.useGravity);
    EXPECT_EQ(body->isKinematic, built.isKinematic);
    EXPECT_FALSE(body->IsGrounded());
    EXPECT_EQ(trail->PointCount(), 0);
    EXPECT_EQ(trail->widthMultiplier, builtTrail.widthMultiplier);
    EXPECT_EQ(trail->emitting, builtTrail.emitting);
    EXPECT_EQ(trail->time, builtTrail.time);
    // And it falls as a new copy falls: one step under gravity from rest.
    engine.Step(0.02f);
    EXPECT_NEAR(copy->Position().y, 3 - 9.81f * 0.02f * 0.02f / (1 + 0.5f * 0.02f), 1e-4f);
    EXPECT_EQ(trail->PointCount(), 1);
    pool.Despawn(copy);
  }
}

}  // namespace

// A scene load puts the copies that behave as new back as built and keeps those of a template
// the run still holds for the next scene, which spawns them without building any; the copies of
// a template only the scene held (one it made for itself) go with it.
class TemplateHolder : public Component {
 public:
  Template tmpl;
  std::function<void(TemplateHolder&)> onAwake;
  void Awake() override { onAwake(*this); }
};

TEST_F(PoolTest, ASceneLoadKeepsTheCopiesOfTheRunsTemplatesForTheNextScene) {
  struct Case {
    const char* name;
    bool runTemplate;
  } cases[] = {{"a template of the run", true}, {"a template of the scene", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine run;
    ObjectPool& runPool = ObjectPool::Of(run);
    SceneManager& scenes = SceneManager::Of(run);
    std::vector<Ref<SceneObject>> copies;
    scenes.RegisterScene(0, "Level", [&](Engine& e) {
      auto* holder = e.CreateObject("holder")->AddComponent<TemplateHolder>();
      holder->tmpl = c.runTemplate ? coin : Template([](Engine& en) { return Build(en, "gem"); });
      // One in play under an object of the scene, one waiting.
      holder->onAwake = [&](TemplateHolder& h) {
        copies = {runPool.SpawnAsNew(h.tmpl, {1, 0, 0}, none, &h.Object()),
                  runPool.SpawnAsNew(h.tmpl, {2, 0, 0}, none)};
        runPool.Despawn(copies[1].Get());
      };
    });
    ASSERT_TRUE(scenes.LoadFirstScene(0));
    run.Step(0.02f);
    copies[0]->SetPosition({9, 9, 9});
    const std::vector<Ref<SceneObject>> first = copies;
    const int startsBefore = first[0]->GetComponent<Counter>()->starts;
    ASSERT_TRUE(scenes.LoadScene(0));
    run.Step(0.02f);
    if (!c.runTemplate) {
      EXPECT_FALSE(first[0]);
      EXPECT_FALSE(first[1]);
      EXPECT_EQ(runPool.TemplateCount(), 1) << "the new scene's own";
      continue;
    }
    // The new scene spawned both from the kept copies, each as built.
    for (size_t i = 0; i < 2; ++i) {
      ASSERT_TRUE(first[i]);
      EXPECT_TRUE(copies[i] == first[i].Get() || copies[1 - i] == first[i].Get());
    }
    ExpectNear(copies[0]->Position(), {1, 0, 0});
    EXPECT_EQ(copies[0]->Parent(), run.FindObject("holder"));
    EXPECT_FALSE(first[1]->ActiveSelf()) << "waiting again";
    EXPECT_EQ(runPool.CopyCount(coin), 2) << "none built";
    EXPECT_EQ(runPool.BuiltStateCount(), 2);
    run.Step(0.02f);
    EXPECT_EQ(first[0]->GetComponent<Counter>()->starts, startsBefore + 1)
        << "started again, as new";
  }
}
