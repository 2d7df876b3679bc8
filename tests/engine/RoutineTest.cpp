/*
 * Steps an engine by hand to check when coroutines resume, what ends them and how their frames
 * reuse memory. Most tests start a routine on a Host component and advance with Run, by default in
 * frames of a tenth of a second. The routine leaves its trace in a vector or counter owned by the
 * test, and the engine's routine list shows whether it is still alive. The last tests count how
 * often the frame pool asks the system for memory.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Engine.h"

using namespace platform;

namespace {

struct Host : Component {};

// A routine that notes the game time at each step it reaches.
Routine Waits(std::vector<double>* marks, float seconds, bool realtime) {
  // Runs inside StartCoroutine, before the first wait, so one mark means started and two mean the
  // wait is over.
  Engine& e = Engine::Current();
  marks->push_back(e.GetTime().time);
  if (realtime)
    co_await WaitForSecondsRealtime(seconds);
  else
    co_await WaitForSeconds(seconds);
  marks->push_back(e.GetTime().unscaledTime);
}

class RoutineTest : public ::testing::Test {
 protected:
  Engine engine;
  // Members are initialised in order of declaration, so engine has to stay above host.
  Host* host = engine.CreateObject("host")->AddComponent<Host>();
  void Run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }
};

TEST_F(RoutineTest, RunsAtOnceUpToItsFirstWait) {
  std::vector<double> marks;
  host->StartCoroutine(Waits(&marks, 1, false));
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0], 0.0);
}

TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScaleAndRealtimeWaitsDoNot) {
  struct Case {
    float timeScale;
    bool realtime;
    // At scale 0.5 a frame of 0.1 s adds 0.05 s of game time, so a wait of 1 s takes 20 frames. At
    // scale 0 game time stands still and only the realtime wait ends, after 10.
    int framesOfTenthUntilResumed;  // -1: never within 40 frames
  } cases[] = {
      {1.0f, false, 10}, {0.5f, false, 20}, {0.0f, false, -1},
      {1.0f, true, 10},  {0.5f, true, 10},  {0.0f, true, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " realtime " << c.realtime);
    Engine e;
    auto* h = e.CreateObject("h")->AddComponent<Host>();
    e.GetTime().timeScale = c.timeScale;
    std::vector<double> marks;
    h->StartCoroutine(Waits(&marks, 1.0f, c.realtime));
    int resumedAt = -1;
    for (int f = 1; f <= 40 && resumedAt < 0; ++f) {
      e.Step(0.1f);
      if (marks.size() == 2) resumedAt = f;
    }
    EXPECT_EQ(resumedAt, c.framesOfTenthUntilResumed);
  }
}

TEST_F(RoutineTest, NextFrameResumesInTheFollowingFrameOnly) {
  int steps = 0;
  // The counter comes in as a parameter because parameters are copied into the coroutine's frame,
  // while captures would stay in the lambda object.
  auto r = [](int* s) -> Routine {
    ++*s;
    co_await NextFrame();
    ++*s;
    co_await NextFrame();
    ++*s;
  };
  host->StartCoroutine(r(&steps));
  EXPECT_EQ(steps, 1);
  Run(1);
  EXPECT_EQ(steps, 2);
  Run(1);
  EXPECT_EQ(steps, 3);
  // A routine that has run to its end must also leave the engine's list.
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, EndsWhenItsObjectIsDeactivatedOrDestroyedOrStopped) {
  enum class End { Deactivate, Destroy, Stop, StopAll };
  for (End end : {End::Deactivate, End::Destroy, End::Stop, End::StopAll}) {
    std::vector<double> marks;
    SceneObject* obj = engine.CreateObject("owner");
    auto* owner = obj->AddComponent<Host>();
    RoutineHandle h = owner->StartCoroutine(Waits(&marks, 0.5f, false));
    EXPECT_TRUE(engine.Routines().IsRunning(h));
    switch (end) {
      case End::Deactivate: obj->SetActive(false); break;
      case End::Destroy: engine.Destroy(obj); break;
      case End::Stop: owner->StopCoroutine(h); break;
      case End::StopAll: owner->StopAllCoroutines(); break;
    }
    // Ten frames make 1 s, twice the routine's wait, so it would have added its second mark if it
    // were still alive.
    Run(10);
    EXPECT_EQ(marks.size(), 1u);
    EXPECT_FALSE(engine.Routines().IsRunning(h));
  }
}

// A routine that belongs to the enemy but runs on the player's component.
struct Enemy : Component {
  int pushes = 0;
  Routine PushBack() {
    co_await WaitForSeconds(0.5f);
    ++pushes;  // would touch freed memory if the enemy were gone
  }
};

TEST_F(RoutineTest, MemberRoutineEndsWithItsOwnObjectEvenWhenRunElsewhere) {
  SceneObject* enemyObj = engine.CreateObject("enemy");
  auto* enemy = enemyObj->AddComponent<Enemy>();
  // The host stays alive, so the engine has to tie the routine to the enemy it is a member of as
  // well as to the component running it.
  RoutineHandle h = host->StartCoroutine(enemy->PushBack());
  engine.Destroy(enemyObj);
  Run(10);  // clean under AddressSanitizer: the frame is dropped, never resumed
  EXPECT_FALSE(engine.Routines().IsRunning(h));

  // The counterpart: with its enemy alive, the same routine on the same host does reach its end.
  auto* survivor = engine.CreateObject("enemy2")->AddComponent<Enemy>();
  host->StartCoroutine(survivor->PushBack());
  Run(10);
  EXPECT_EQ(survivor->pushes, 1);
}

TEST_F(RoutineTest, RoutineCanDeactivateItsOwnObject) {
  SceneObject* obj = engine.CreateObject("self");
  auto* owner = obj->AddComponent<Host>();
  int after = 0;
  auto r = [](SceneObject* o, int* a) -> Routine {
    co_await NextFrame();
    o->SetActive(false);  // ends this routine; the rest must not run
    co_await NextFrame();
    ++*a;
  };
  owner->StartCoroutine(r(obj, &after));
  Run(5);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(RoutineTest, InactiveObjectCannotStartRoutines) {
  SceneObject* obj = engine.CreateObject("off");
  auto* owner = obj->AddComponent<Host>();
  obj->SetActive(false);
  std::vector<double> marks;
  // Refused before the first step: the handle is none and the routine's opening mark is never
  // made.
  RoutineHandle h = owner->StartCoroutine(Waits(&marks, 0.1f, false));
  EXPECT_TRUE(h.IsNone());
  EXPECT_TRUE(marks.empty());
}

TEST_F(RoutineTest, FramesAreRecycled) {
  auto r = []() -> Routine { co_await NextFrame(); };
  host->StartCoroutine(r());
  // A first round fills the pool. After it, 100 more routines of the same frame size must need
  // nothing from the system.
  Run(2);
  size_t before = FramePool::SystemAllocations();
  for (int i = 0; i < 100; ++i) {
    host->StartCoroutine(r());
    Run(2);
  }
  EXPECT_EQ(FramePool::SystemAllocations(), before);
}

// Frames of sizes never seen before are cut from the pool's chunk: three new sizes take at most
// one new chunk from the system, not a block each.
TEST(FramePoolTest, NewSizesComeFromTheChunk) {
  const size_t before = FramePool::SystemAllocations();
  void* a = FramePool::Allocate(2900);
  void* b = FramePool::Allocate(1000);
  void* c = FramePool::Allocate(1900);
  EXPECT_LE(FramePool::SystemAllocations(), before + 1);
  FramePool::Free(a, 2900);
  EXPECT_EQ(FramePool::Allocate(2900), a);  // and come back to their own size's list
  // Block a was handed out again just above, so it is freed here a second time. Each block goes
  // back with the size it was allocated with.
  for (auto [block, size] : {std::pair{a, 2900}, {b, 1000}, {c, 1900}})
    FramePool::Free(block, static_cast<size_t>(size));
}

}  // namespace
