/*
 * Drives a SceneManager through hand-stepped frames and checks when scenes are built, woken,
 * replaced and finished loading. A test asks for a scene, steps the engine, then compares a shared
 * journal of component hooks, the engine's object lookup and the state of the load operation. The
 * fixture registers two scenes whose builders spawn the journalling components, so the order of
 * destruction, Awake and Start can be read off as plain strings. A last test covers finding
 * resources by path and type.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/services/Resources.h"
#include "engine/services/SceneManager.h"

using namespace platform;

namespace {

// Writes its hooks to a shared journal; optional callbacks run inside Awake, Update, OnDestroy.
class Probe : public Component {
 public:
  using Hook = std::function<void(Probe&)>;
  // The journal is borrowed, not owned, so it has to outlive the component, whose OnDestroy still
  // writes to it. An empty callback is simply skipped.
  Probe(std::vector<std::string>* journal, std::string label, Hook onAwake = {}, Hook onUpdate = {},
        Hook onDestroy = {})
      : _journal(journal),
        _label(std::move(label)),
        _onAwake(std::move(onAwake)),
        _onUpdate(std::move(onUpdate)),
        _onDestroy(std::move(onDestroy)) {}
  void Awake() override { Note("Awake", _onAwake); }
  void Start() override { Note("Start", {}); }
  // Updates leave no journal entry: tests compare the journal whole, and a line for each frame
  // stepped would break those comparisons.
  void Update() override {
    if (_onUpdate) _onUpdate(*this);
  }
  void OnDestroy() override { Note("OnDestroy", _onDestroy); }

 private:
  void Note(const char* hook, const Hook& then) {
    _journal->push_back(std::string(hook) + " " + _label);
    if (then) then(*this);
  }
  std::vector<std::string>* _journal;
  std::string _label;
  Hook _onAwake, _onUpdate, _onDestroy;
};

// Scene 0 "Menu": one object that leaves debris behind when destroyed.
// Scene 1 "Level": two roots, the first checking in Awake that the second already exists.
class SceneManagerTest : public ::testing::Test {
 protected:
  SceneManagerTest() {
    scenes.RegisterScene(0, "Menu", [this](Engine& e) {
      Spawn(e, "menu", {}, {}, [](Probe& p) { p.GetEngine().CreateObject("debris"); });
    });
    scenes.RegisterScene(1, "Level", [this](Engine& e) {
      // Road is spawned before player, so its Awake finds player only if waking waits until the
      // whole builder has run. Waking inside AddComponent would leave the flag false.
      Spawn(e, "road", [this](Probe& p) {
        playerBuiltBeforeAwake = p.GetEngine().FindObject("player") != nullptr;
      });
      Spawn(e, "player");
    });
    Log::SetQuiet(true);
    Log::CaptureStart();
  }
  ~SceneManagerTest() override {
    Log::CaptureStop();
    Log::SetQuiet(false);
  }
  Probe* Spawn(Engine& e, const std::string& name, Probe::Hook onAwake = {},
               Probe::Hook onUpdate = {}, Probe::Hook onDestroy = {}) {
    return e.CreateObject(name)->AddComponent<Probe>(&journal, name, std::move(onAwake),
                                                     std::move(onUpdate), std::move(onDestroy));
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(0.1f);
  }

  // Declared before the engine: its teardown still writes to them.
  std::vector<std::string> journal;
  bool playerBuiltBeforeAwake = false;
  Engine engine;
  // Members are initialised in declaration order, so this must stay below the engine it is taken
  // from.
  SceneManager& scenes = SceneManager::Of(engine);
};

TEST_F(SceneManagerTest, FirstSceneIsBuiltAndWokenAtOnce) {
  ASSERT_TRUE(scenes.LoadFirstScene(1));
  EXPECT_EQ(journal, (std::vector<std::string>{"Awake road", "Awake player"}));
  EXPECT_TRUE(playerBuiltBeforeAwake);
  EXPECT_EQ(scenes.ActiveSceneBuildIndex(), 1);
  EXPECT_EQ(scenes.ActiveSceneName(), "Level");
  EXPECT_FALSE(scenes.LoadFirstScene(0));  // a second start-up would pile scenes up
  EXPECT_EQ(engine.FindObject("menu"), nullptr);
}

TEST_F(SceneManagerTest, UnknownScenesAreRefusedAndLogged) {
  EXPECT_FALSE(scenes.LoadFirstScene(7));
  EXPECT_FALSE(scenes.LoadScene(7));
  EXPECT_EQ(scenes.LoadSceneAsync(-1), nullptr);
  EXPECT_EQ(Log::Captured().size(), 3u);
  // A refused request must leave nothing queued: after a full frame there is still no active
  // scene, shown as index -1 and an empty name.
  Step();
  EXPECT_EQ(scenes.ActiveSceneBuildIndex(), -1);
  EXPECT_EQ(scenes.ActiveSceneName(), "");
}

TEST_F(SceneManagerTest, AsyncProgressFollowsUnscaledTimeAndHoldsAtNinetyPercent) {
  ASSERT_TRUE(scenes.LoadFirstScene(0));
  engine.GetTime().timeScale = 0;  // a paused game still loads
  AsyncOperation* op = scenes.LoadSceneAsync(1);
  ASSERT_NE(op, nullptr);
  op->allowSceneActivation = false;
  // The first frame reports 0, then each 0.1 s of unscaled time adds 0.3 until 0.9. After that the
  // withheld activation holds it there, so the old scene stays.
  const float expected[] = {0, 0.3f, 0.6f, 0.9f, 0.9f, 0.9f};
  for (float progress : expected) {
    Step();
    EXPECT_NEAR(op->progress, progress, 1e-4f);
  }
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(scenes.ActiveSceneBuildIndex(), 0);
  EXPECT_NE(engine.FindObject("menu"), nullptr);
  EXPECT_EQ(engine.FindObject("road"), nullptr);
}

TEST_F(SceneManagerTest, ActivationReplacesTheSceneAndKeepsFlaggedObjects) {
  ASSERT_TRUE(scenes.LoadFirstScene(0));
  SceneObject* keeper = engine.CreateObject("keeper");
  keeper->keepAcrossLoads = true;
  keeper->AddComponent<Probe>(&journal, "keeper");
  Ref<SceneObject> kept(keeper);
  Step(2);
  AsyncOperation* op = scenes.LoadSceneAsync(1);
  op->allowSceneActivation = false;
  Step(5);
  // The first scene was loaded at time zero, so the two clocks agree for as long as it stays
  // active, even with a load waiting.
  EXPECT_DOUBLE_EQ(engine.GetTime().timeSinceLevelLoad, engine.GetTime().time);

  // Drops the earlier Awake and Start entries. The keeper's absence from the next comparison then
  // shows that it was neither destroyed nor woken again.
  journal.clear();
  op->allowSceneActivation = true;
  Step();
  // Old scene gone first, then the new one wakes in creation order, fully built.
  EXPECT_EQ(journal, (std::vector<std::string>{"OnDestroy menu", "Awake road", "Awake player"}));
  EXPECT_TRUE(playerBuiltBeforeAwake);
  EXPECT_EQ(engine.FindObject("menu"), nullptr);
  EXPECT_EQ(engine.FindObject("debris"), nullptr);  // made while unloading: still the old scene
  EXPECT_EQ(kept.Get(), keeper);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1);
  EXPECT_EQ(scenes.ActiveSceneBuildIndex(), 1);
  EXPECT_EQ(scenes.ActiveSceneName(), "Level");
  EXPECT_EQ(engine.GetTime().timeSinceLevelLoad, 0);

  journal.clear();
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"Start road", "Start player"}));
  EXPECT_NEAR(engine.GetTime().timeSinceLevelLoad, 0.1, 1e-6);
}

// Over frames, the change takes three ends of frame, each doing a part: the old scene goes,
// the new one is built asleep (nothing of it wakes, so nothing of it updates or shows), then
// it wakes whole, in creation order, and starts in the frame after.
TEST_F(SceneManagerTest, ActivationOverFramesSpreadsTheChangeOverThreeFrames) {
  ASSERT_TRUE(scenes.LoadFirstScene(0));
  SceneObject* keeper = engine.CreateObject("keeper");
  keeper->keepAcrossLoads = true;
  Step(2);
  AsyncOperation* op = scenes.LoadSceneAsync(1);
  op->activateOverFrames = true;
  op->allowSceneActivation = false;
  Step(5);
  ASSERT_FLOAT_EQ(op->progress, 0.9f);
  journal.clear();
  op->allowSceneActivation = true;

  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"OnDestroy menu"}));
  EXPECT_EQ(engine.FindObject("menu"), nullptr);
  EXPECT_EQ(engine.FindObject("debris"), nullptr);
  EXPECT_EQ(engine.FindObject("road"), nullptr);
  EXPECT_FALSE(op->isDone);

  Step();
  EXPECT_EQ(journal.size(), 1u) << "built, not woken";
  EXPECT_NE(engine.FindObject("road"), nullptr);
  EXPECT_NE(engine.FindObject("player"), nullptr);
  EXPECT_FALSE(op->isDone);
  // The active index moves when the new scene is built, one frame before the operation reports
  // done.
  EXPECT_EQ(scenes.ActiveSceneBuildIndex(), 1);
  EXPECT_EQ(engine.GetTime().timeSinceLevelLoad, 0);

  journal.clear();
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"Awake road", "Awake player"}));
  EXPECT_TRUE(playerBuiltBeforeAwake);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1);
  EXPECT_NE(engine.FindObject("keeper"), nullptr);

  journal.clear();
  Step();
  EXPECT_EQ(journal, (std::vector<std::string>{"Start road", "Start player"}));
}

TEST_F(SceneManagerTest, LoadSceneFromUpdateTakesEffectAtTheEndOfThatFrame) {
  // Neither a scene index nor the -1 of no scene, so an Update that did not run cannot pass for a
  // result.
  int indexAfterCall = -2;
  bool callerAliveAfterCall = false;
  scenes.RegisterScene(2, "Title", [&](Engine& e) {
    Spawn(e, "title", {}, [&](Probe& p) {
      EXPECT_TRUE(SceneManager::Of(p.GetEngine()).LoadScene(1));
      indexAfterCall = SceneManager::Of(p.GetEngine()).ActiveSceneBuildIndex();
      callerAliveAfterCall = p.IsAlive();
    });
  });
  ASSERT_TRUE(scenes.LoadFirstScene(2));
  // One frame covers it all: Update asks for scene 1 and still sees scene 2 active and itself
  // alive, then the swap happens at the end of the frame.
  Step();
  EXPECT_EQ(indexAfterCall, 2);
  EXPECT_TRUE(callerAliveAfterCall);
  EXPECT_EQ(scenes.ActiveSceneBuildIndex(), 1);
  EXPECT_EQ(engine.FindObject("title"), nullptr);
  EXPECT_NE(engine.FindObject("road"), nullptr);
}

TEST_F(SceneManagerTest, QueuedLoadsRunOneAtATimeHighestPriorityFirst) {
  ASSERT_TRUE(scenes.LoadFirstScene(0));
  scenes.loadSeconds = 0.2f;
  AsyncOperation* first = scenes.LoadSceneAsync(1);
  first->allowSceneActivation = false;
  // Lets the first load get going before the others are queued, so a later priority of 5 cannot
  // overtake it. It blocks the queue while its activation is withheld.
  Step();
  AsyncOperation* low = scenes.LoadSceneAsync(0);
  AsyncOperation* high = scenes.LoadSceneAsync(1);
  high->priority = 5;
  Step(3);
  EXPECT_FLOAT_EQ(low->progress, 0);
  EXPECT_FLOAT_EQ(high->progress, 0);

  first->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(first->isDone);
  // At 0.2 s a load needs three frames of 0.1 s: one at 0, one part way, one that finishes it.
  // High takes these two and the next, then low gets its three.
  Step(2);
  EXPECT_GT(high->progress, 0);
  EXPECT_FLOAT_EQ(low->progress, 0);
  EXPECT_TRUE(first->isDone);  // still readable until the next load finishes
  Step();
  EXPECT_TRUE(high->isDone);
  EXPECT_FALSE(low->isDone);
  Step(3);
  EXPECT_TRUE(low->isDone);
  EXPECT_EQ(scenes.ActiveSceneBuildIndex(), 0);
}

struct LevelData : Resource {
  int length = 0;
};
// Shares nothing with LevelData but the base, so asking for it at a LevelData path must give null
// rather than a wrong cast.
struct Palette : Resource {};

TEST(ResourcesTest, LoadsByPathAndType) {
  Engine engine;
  Resources& resources = Resources::Of(engine);
  auto level = std::make_shared<LevelData>();
  resources.RegisterResource("Levels/Level_3", level);
  EXPECT_EQ(resources.Load<LevelData>("Levels/Level_3"), level.get());
  EXPECT_EQ(resources.Load<Resource>("Levels/Level_3"), level.get());
  EXPECT_EQ(resources.Load<Palette>("Levels/Level_3"), nullptr);
  EXPECT_EQ(resources.Load<LevelData>("Levels/Level_4"), nullptr);
  resources.RegisterResource("Levels/Level_3", nullptr);
  EXPECT_EQ(resources.Load<LevelData>("Levels/Level_3"), nullptr);
}

}  // namespace
