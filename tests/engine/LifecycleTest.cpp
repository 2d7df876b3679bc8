/*
 * Checks the order in which the engine calls component hooks, and when creation, activation,
 * destruction and time scaling take effect. Probe components append to a shared log, and a test
 * compares what was logged since the last Take with the exact sequence it expects. Awake and
 * OnEnable run as soon as a component is added to an active object, or after the whole tree is
 * built when it comes from a template. Start waits for the next Step, and Destroy for the end of
 * one. Fixed steps depend on accumulated scaled time, so step lengths decide whether FixedUpdate
 * shows in a log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"

using namespace platform;

namespace {

// Shared by every Probe and outliving each engine, so SetUp clears it before a test. A Probe
// destroyed along with its engine can still write here.
std::vector<std::string> gLog;

// Records every hook it receives as "<name>.<hook>".
class Probe : public Component {
 public:
  explicit Probe(std::string n) : name(std::move(n)) {}
  std::string name;
  std::function<void(Probe&)> onUpdate;
  void Awake() override { gLog.push_back(name + ".Awake"); }
  void OnEnable() override { gLog.push_back(name + ".OnEnable"); }
  void Start() override { gLog.push_back(name + ".Start"); }
  void Update() override {
    gLog.push_back(name + ".Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { gLog.push_back(name + ".LateUpdate"); }
  void FixedUpdate() override { gLog.push_back(name + ".FixedUpdate"); }
  void OnDisable() override { gLog.push_back(name + ".OnDisable"); }
  void OnDestroy() override { gLog.push_back(name + ".OnDestroy"); }
};

// Overrides nothing per frame: must never be dispatched to.
class Quiet : public Component {};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
  // Returns the log and leaves it empty, so each comparison covers just the hooks since the
  // previous call.
  std::vector<std::string> Take() { return std::exchange(gLog, {}); }
  Engine engine;
};

using Log = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
  engine.CreateObject("a")->AddComponent<Probe>("a");
  EXPECT_EQ(Take(), (Log{"a.Awake", "a.OnEnable"}));
  engine.Step(0.02f);  // exactly one fixed step
  EXPECT_EQ(Take(), (Log{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  // The step before used up its whole 0.02 s, so the accumulator holds just 0.01 here.
  engine.Step(0.01f);  // less than a fixed step: no physics this frame
  EXPECT_EQ(Take(), (Log{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, TemplateWakesAfterItsTreeIsBuilt) {
  // Starts at a value that the template never sets, so that an Awake that did not run differs from
  // one that ran too early and saw 0.
  int seenValue = -1;
  struct Reader : Component {
    int value = 0;
    int* seen;
    explicit Reader(int* s) : seen(s) {}
    void Awake() override { *seen = value; }
  };
  Template tmpl = [&](Engine& e) {
    SceneObject* root = e.CreateObject("root");
    auto* r = root->AddComponent<Reader>(&seenValue);
    r->value = 42;  // scene data set after AddComponent, before Awake
    e.CreateObject("child", root)->AddComponent<Probe>("child");
    return root;
  };
  SceneObject* copy = engine.Instantiate(tmpl, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
  EXPECT_EQ(seenValue, 42);
  EXPECT_EQ(Take(), (Log{"child.Awake", "child.OnEnable"}));
  EXPECT_EQ(copy->Position(), Vec3(1, 2, 3));
}

TEST_F(LifecycleTest, ObjectCreatedDuringAFrameStartsBeforeItsFirstUpdate) {
  engine.GetTime().fixedDeltaTime = 1000;  // keep physics steps out of the log
  auto* spawner = engine.CreateObject("s")->AddComponent<Probe>("s");
  // Gets the spawner's own Start out of the way, so the logs below hold only what the spawn
  // causes.
  engine.Step(0.01f);
  Take();
  spawner->onUpdate = [&](Probe& self) {
    self.onUpdate = nullptr;
    engine.CreateObject("n")->AddComponent<Probe>("n");
  };
  engine.Step(0.01f);
  // The newcomer wakes at once but neither starts nor updates in the frame that made it.
  EXPECT_EQ(Take(), (Log{"s.Update", "n.Awake", "n.OnEnable", "s.LateUpdate"}));
  engine.Step(0.01f);
  EXPECT_EQ(Take(), (Log{"n.Start", "s.Update", "n.Update", "s.LateUpdate", "n.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  engine.GetTime().fixedDeltaTime = 1000;
  SceneObject* a = engine.CreateObject("a");
  a->AddComponent<Probe>("a");
  SceneObject* child = engine.CreateObject("c", a);
  child->AddComponent<Probe>("c");
  Ref<SceneObject> ref(a), childRef(child);
  engine.Step(0.01f);
  Take();
  engine.Destroy(a);
  EXPECT_TRUE(ref);  // still there until the frame ends
  engine.Step(0.01f);
  // The doomed tree still gets its Update and LateUpdate in this frame. It is then taken down
  // child first, with OnDisable before OnDestroy on each object, so a child's hooks run while its
  // parent still exists.
  EXPECT_EQ(Take(), (Log{"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate", "c.OnDisable",
                         "c.OnDestroy", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(ref.Get(), nullptr);
}

// Destroyed objects leave the list; the rest keep their creation order and stay findable,
// also from the OnDestroy hooks that run while a tree goes.
TEST_F(LifecycleTest, DestroyedObjectsLeaveTheListInOrder) {
  // Writes its result through a pointer, because the component itself is gone by the time the test
  // looks.
  struct Finder : Component {
    std::string seek;
    SceneObject** found;
    Finder(std::string s, SceneObject** f) : seek(std::move(s)), found(f) {}
    void OnDestroy() override { *found = GetEngine().FindObject(seek); }
  };
  SceneObject* foundLast = nullptr;
  // A non-null marker that is never dereferenced: finding nullptr here later proves that the hook
  // ran and its search failed.
  SceneObject* foundGone = reinterpret_cast<SceneObject*>(1);
  std::vector<SceneObject*> made;
  for (const char* n : {"a", "b", "c", "d", "e"}) made.push_back(engine.CreateObject(n));
  made[1]->AddComponent<Finder>("e", &foundLast);
  engine.CreateObject("b1", made[1])->AddComponent<Finder>("b2", &foundGone);
  engine.CreateObject("b2", made[1]);
  engine.Destroy(made[1]);  // takes b1 and b2 along, the last child first
  engine.Destroy(made[3]);
  engine.Step(0.01f);
  // The hook on b ran in the middle of the removal, yet it could still find an object created
  // after b.
  EXPECT_EQ(foundLast, made[4]);
  EXPECT_EQ(foundGone, nullptr);  // b2 went before b1's hook ran
  std::vector<std::string> names;
  for (auto& o : engine.Objects()) names.push_back(o->name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "c", "e"}));
  // Adding after a removal, then removing the front object, shifts positions in the list twice;
  // lookup by name must still reach f.
  SceneObject* f = engine.CreateObject("f");
  engine.Destroy(made[0]);
  engine.Step(0.01f);
  EXPECT_EQ(engine.FindObject("f"), f);
  EXPECT_EQ(engine.FindObject("a"), nullptr);
  EXPECT_EQ(engine.Objects().front()->name, "c");
}

TEST_F(LifecycleTest, TimedDestroyWaitsScaledSeconds) {
  SceneObject* a = engine.CreateObject("a");
  Ref<SceneObject> ref(a);
  engine.Destroy(a, 0.5f);
  // Each Step of 0.1 s now counts for 0.05 s, so the delay of 0.5 s is reached on the tenth.
  engine.GetTime().timeScale = 0.5f;
  for (int i = 0; i < 9; ++i) engine.Step(0.1f);  // 0.45 scaled seconds
  EXPECT_TRUE(ref);
  engine.Step(0.1f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndReactivationDoesNotAwakeAgain) {
  SceneObject* a = engine.CreateObject("a");
  SceneObject* child = engine.CreateObject("c", a);
  child->AddComponent<Probe>("c");
  engine.Step(0.01f);
  Take();
  a->SetActive(false);
  // The child's own flag is untouched; it is inactive only through its parent, which is why
  // reactivating the parent is enough to bring it back.
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  engine.Step(0.01f);
  EXPECT_EQ(Take(), (Log{"c.OnDisable"}));
  a->SetActive(true);
  EXPECT_EQ(Take(), (Log{"c.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesOnFirstActivation) {
  SceneObject* a = engine.CreateObject("a");
  a->SetActive(false);
  auto* p = a->AddComponent<Probe>("p");
  engine.Step(0.01f);
  EXPECT_TRUE(Take().empty());
  a->SetActive(true);
  EXPECT_EQ(Take(), (Log{"p.Awake", "p.OnEnable"}));
  p->SetEnabled(false);
  engine.Step(0.01f);
  EXPECT_EQ(Take(), (Log{"p.OnDisable"}));  // disabled before its first frame: no Start
  p->SetEnabled(true);
  // No FixedUpdate is expected: the first two steps of 0.01 s filled the accumulator while p could
  // not receive it, and this third one carries only 0.01.
  engine.Step(0.01f);
  EXPECT_EQ(Take(), (Log{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, FindsComponentsOnAncestorsAndChildren) {
  SceneObject* root = engine.CreateObject("root");
  SceneObject* mid = engine.CreateObject("mid", root);
  SceneObject* leaf = engine.CreateObject("leaf", mid);
  auto* quiet = root->AddComponent<Quiet>();
  auto* probe = leaf->AddComponent<Probe>("leaf");
  EXPECT_EQ(leaf->GetComponentInParent<Quiet>(), quiet);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), probe);
  mid->SetActive(false);
  // The search skips inactive branches unless told otherwise, whereas Find below reaches the leaf
  // by name even under an inactive parent.
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true), probe);
  EXPECT_EQ(root->Find("leaf"), leaf);
}

TEST_F(LifecycleTest, HandleToADestroyedComponentReadsEmpty) {
  SceneObject* a = engine.CreateObject("a");
  Ref<Probe> ref(a->AddComponent<Probe>("p"));
  engine.Destroy(ref.Get());
  engine.Step(0.01f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(a->GetComponent<Probe>(), nullptr);
  // Destroying a component leaves its object alive.
  EXPECT_TRUE(a->IsAlive());
}

#ifndef NDEBUG
// Debug builds stop at once where a handle to a destroyed object is dereferenced, instead of
// going on through a null reference.
TEST(LifecycleDeathTest, DereferencingAHandleToADestroyedObjectStops) {
  // The statement runs in a child process, so it builds its own engine. DestroyImmediate needs no
  // Step, which leaves the dereference as the point where the process must stop.
  EXPECT_DEATH(
      {
        Engine engine;
        Ref<SceneObject> ref(engine.CreateObject("gone"));
        engine.DestroyImmediate(ref.Get());
        (*ref).SetActive(false);
      },
      "Ref dereferenced after its target was destroyed");
}
#endif

TEST_F(LifecycleTest, TimeScaleAndMaximumFrameTime) {
  Time& t = engine.GetTime();
  t.timeScale = 0.5f;
  engine.Step(0.1f);
  EXPECT_FLOAT_EQ(t.deltaTime, 0.05f);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.1f);
  t.timeScale = 1;
  engine.Step(5.0f);  // a stall
  // The cap limits the time the game advances after a stall, while the unscaled value still
  // reports the real 5 seconds.
  EXPECT_FLOAT_EQ(t.deltaTime, t.maximumDeltaTime);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 5.0f);
  EXPECT_EQ(t.frameCount, 2);
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulator) {
  engine.CreateObject("a")->AddComponent<Probe>("a");
  Take();
  // Takes the log as it counts, so each call covers only the steps since the previous one.
  auto fixedCount = [&] {
    auto log = Take();
    return std::count(log.begin(), log.end(), "a.FixedUpdate");
  };
  engine.Step(0.05f);  // 2 steps, 0.01 carried
  EXPECT_EQ(fixedCount(), 2);
  engine.Step(0.01f);  // 0.02 reached
  EXPECT_EQ(fixedCount(), 1);
  // Fixed steps are fed by scaled time, so a scale of 0 stops them however long the frame is.
  engine.GetTime().timeScale = 0;
  engine.Step(0.1f);
  EXPECT_EQ(fixedCount(), 0);
}

}  // namespace
