// Two engines in one process, stepped in turn: each keeps its own clock for waits, its own
// tweens, random sequence, frame pool and object pool, and its systems run in the one declared
// order. And the thread rule: an engine built on one thread runs on another after TakeOver.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/services/Input.h"
#include "engine/services/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/EventSystem.h"
#include "helpers/Utils.h"

using namespace platform;

namespace {

// Runs a function in its first Update, the way game code reaches static helpers mid-frame.
struct OnFirstUpdate : Component {
  std::function<void()> action;
  void Update() override {
    if (auto run = std::exchange(action, {})) run();
  }
};

void RunInFrame(Engine& engine, std::function<void()> action) {
  engine.CreateObject("once")->AddComponent<OnFirstUpdate>()->action = std::move(action);
}

struct Host : Component {};

Routine WaitThenMark(Engine* engine, float seconds, double* wokeAt) {
  co_await WaitForSeconds(seconds);
  *wokeAt = engine->GetTime().time;
}

// Steps both engines in turn by `dt`, `frames` times.
void StepInTurn(Engine& a, Engine& b, int frames, float dt = 0.1f) {
  for (int i = 0; i < frames; ++i) {
    a.Step(dt);
    b.Step(dt);
  }
}

TEST(TwoEnginesTest, AWaitCountsOnTheClockOfTheEngineThatRunsIt) {
  auto a = std::make_unique<Engine>();
  for (int i = 0; i < 50; ++i) a->Step(0.1f);  // a is at 5 s
  Engine b;                                    // newer, and at 0 s
  double wokeAt = -1;
  Host* host = a->CreateObject("host")->AddComponent<Host>();
  host->StartCoroutine(WaitThenMark(a.get(), 1.0f, &wokeAt));
  StepInTurn(*a, b, 9);
  EXPECT_EQ(wokeAt, -1) << "woke at " << wokeAt << " s of a 1 s wait begun at 5 s";
  StepInTurn(*a, b, 2);
  EXPECT_NEAR(wokeAt, 6.0, 1e-4);
}

TEST(TwoEnginesTest, EachEngineTweensItsOwnTimeScale) {
  Engine a, b;
  RunInFrame(a, [] { Zundral::Utils::ChangeTimeScale(0.0f, 0.5f, 0.0f); });
  a.Step(0.1f);
  // The second engine's own change must not end the first one's.
  RunInFrame(b, [] { Zundral::Utils::ChangeTimeScale(0.5f, 0.5f, 0.0f); });
  StepInTurn(a, b, 10);
  EXPECT_FLOAT_EQ(a.GetTime().timeScale, 0.0f);
  EXPECT_FLOAT_EQ(b.GetTime().timeScale, 0.5f);
  EXPECT_FLOAT_EQ(b.GetTime().fixedDeltaTime, 0.01f);
}

TEST(TwoEnginesTest, EachEngineDrawsItsOwnRandomSequence) {
  auto drawsOf = [](Engine& engine, std::vector<int>& out) {
    RunInFrame(engine, [&out] {
      for (int i = 0; i < 5; ++i) out.push_back(Random::Range(0, 1000000));
    });
  };
  std::vector<int> alone;
  {
    Engine lone;
    Random::InitState(42);
    drawsOf(lone, alone);
    lone.Step(0.1f);
    drawsOf(lone, alone);
    lone.Step(0.1f);
  }
  Engine a;
  Random::InitState(42);
  Engine b;
  Random::InitState(42);
  std::vector<int> fromA, fromB;
  for (int frame = 0; frame < 2; ++frame) {
    drawsOf(a, fromA);
    drawsOf(b, fromB);
    StepInTurn(a, b, 1);
  }
  EXPECT_EQ(fromA, alone);
  EXPECT_EQ(fromB, alone);
}

TEST(TwoEnginesTest, RoutineFramesAndPooledCopiesStayWithTheirEngine) {
  auto a = std::make_unique<Engine>();
  Engine b;
  double wokeAt = -1;
  RunInFrame(*a, [&] {
    Host* host = a->CreateObject("host")->AddComponent<Host>();
    host->StartCoroutine(WaitThenMark(a.get(), 5.0f, &wokeAt));
  });
  Template crate = [](Engine& e) { return e.CreateObject("crate"); };
  SceneObject* fromA = ObjectPool::Of(*a).SpawnAsNew(crate, Vec3(0), Quat(1, 0, 0, 0));
  ObjectPool::Of(*a).Despawn(fromA);
  StepInTurn(*a, b, 1);
  EXPECT_EQ(a->Frames().ChunkCount(), 1u);
  EXPECT_EQ(b.Frames().ChunkCount(), 0u);
  // b keeps no copy of a's: it builds its own.
  SceneObject* fromB = ObjectPool::Of(b).SpawnAsNew(crate, Vec3(0), Quat(1, 0, 0, 0));
  EXPECT_NE(fromB, fromA);
  EXPECT_EQ(&fromB->GetEngine(), &b);
  EXPECT_EQ(ObjectPool::Of(*a).PooledCount(crate), 1);
  // The first engine goes with its routine still waiting: its frame returns to its own pool,
  // which then frees its chunks, while the second engine plays on.
  a.reset();
  b.Step(0.1f);
  EXPECT_EQ(wokeAt, -1);
  EXPECT_EQ(&Engine::Current(), &b);
}

// The systems of a frame run in the declared order, whichever was used first.
TEST(FrameOrderTest, SystemsRunInTheDeclaredOrderWhateverTheirFirstUse) {
  using Touch = std::function<void(Engine&)>;
  const std::vector<Touch> touches = {
      [](Engine& e) { ObjectPool::Of(e); },
      [](Engine& e) { SceneManager::Of(e); },
      [](Engine& e) { Services::Of(e); },
      [](Engine& e) { EventSystem::Of(e); },
      [](Engine& e) { TweenEngine::Of(e); },
      [](Engine& e) { e.System<Physics>(); },
      [](Engine& e) { e.System<AnimationSystem>(); },
      [](Engine& e) { e.System<Input>(); },
  };
  auto orderOf = [](Engine& e) {
    std::vector<const std::type_info*> types;
    for (EngineSystem* s : e.Systems()) types.push_back(&typeid(*s));
    return types;
  };
  Engine forward, backward;
  for (const Touch& t : touches) t(forward);
  for (auto t = touches.rbegin(); t != touches.rend(); ++t) (*t)(backward);
  const std::vector<const std::type_info*> expected = {
      &typeid(Services), &typeid(SceneManager), &typeid(Input),           &typeid(EventSystem),
      &typeid(Physics),  &typeid(TweenEngine),  &typeid(AnimationSystem), &typeid(ObjectPool)};
  auto named = [](const std::vector<const std::type_info*>& types) {
    std::vector<std::string> names;
    for (auto* t : types) names.emplace_back(t->name());
    return names;
  };
  std::vector<std::string> want = named(expected);
  // Systems made along the way by these (the component registries, ...) come after them.
  std::vector<std::string> got = named(orderOf(forward));
  got.resize(want.size());
  EXPECT_EQ(got, want);
  EXPECT_EQ(named(orderOf(forward)), named(orderOf(backward)));
}

// The desktop front end builds the game on a thread of its own and plays it on the main one.
TEST(ThreadRuleTest, AnEngineBuiltOnAnotherThreadRunsHereAfterTakeOver) {
  std::unique_ptr<Engine> engine;
  double wokeAt = -1;
  std::thread builder([&] {
    engine = std::make_unique<Engine>();
    Host* host = engine->CreateObject("host")->AddComponent<Host>();
    host->StartCoroutine(WaitThenMark(engine.get(), 0.2f, &wokeAt));
  });
  builder.join();
  engine->TakeOver();
  EXPECT_EQ(&Engine::Current(), engine.get());
  for (int i = 0; i < 3; ++i) engine->Step(0.1f);
  EXPECT_NEAR(wokeAt, 0.2, 1e-4);
}

#ifndef NDEBUG
// Only debug builds check the owner: release builds pay nothing for the rule.
TEST(ThreadRuleDeathTest, DebugBuildsStopAThreadThatStepsAnEngineItWasNotHandedOver) {
  EXPECT_DEATH(
      {
        std::unique_ptr<Engine> engine;
        std::thread builder([&] { engine = std::make_unique<Engine>(); });
        builder.join();
        engine->Step(0.1f);
      },
      "hand it over with Engine::TakeOver");
}
#endif

}  // namespace
