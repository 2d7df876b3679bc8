#include <gtest/gtest.h>

#include "support/TableNames.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenEngine.h"
#include "player/AnimationStates.h"
#include "road/Enemy.h"

using namespace platform;
using Zundral::Enemy;

namespace {

constexpr float kStep = 0.125f;  // exact in binary, so the clock lands on every checkpoint

using testutil::ByName;
using testutil::DegreesBetween;

// Stands in for the player, whose component runs the push routine.
class Host : public Component {};

class EnemyTest : public ::testing::Test {
 protected:
  /// An enemy at local x `spawnX` with two hidden, animated models; started at clock 0.
  void Spawn(float spawnX, float limit = 4) {
    SceneObject* root = engine.CreateObject("Enemy");
    root->SetLocalPosition(Vec3(spawnX, 0, 20));
    enemy = root->AddComponent<Enemy>();
    enemy->_XLimit = limit;
    for (const char* name : {"Heaven", "Hell"}) {
      SceneObject* m = engine.CreateObject(name, root);
      Zundral::AddAnimationStates(*m->AddComponent<Animator>());
      m->SetActive(false);
      enemy->_models.emplace_back(m);
    }
    engine.Step(0);
  }

  void RunTo(double t) {
    while (engine.GetTime().time + 1e-9 < t) engine.Step(kStep);
  }
  void Push() { host->StartCoroutine(enemy->PushPlayerBack()); }

  SceneObject* Model() const { return enemy->_model.Get(); }
  float X() const { return Model()->LocalPosition().x; }
  float YawError(float yaw) const {
    return DegreesBetween(Model()->LocalRotation(), EulerToQuat(Vec3(0, yaw, 0)));
  }
  bool InState(const char* s) const { return enemy->_animator->IsInState(s); }

  Engine engine;
  Host* host = engine.CreateObject("Player")->AddComponent<Host>();
  Enemy* enemy = nullptr;
};

TEST_F(EnemyTest, SpawnXAbove75WearsTheSecondModel) {
  struct Case {
    float x;
    size_t model;
  };
  for (Case c : {Case{75, 0}, Case{std::nextafter(75.0f, 100.0f), 1}, Case{-80, 0}}) {
    SCOPED_TRACE(c.x);
    Spawn(c.x);
    SceneObject* chosen = enemy->_models[c.model].Get();
    EXPECT_EQ(Model(), chosen);
    EXPECT_TRUE(chosen->ActiveSelf());
    EXPECT_FALSE(enemy->_models[1 - c.model]->ActiveSelf());
    EXPECT_EQ(enemy->_animator.Get(), chosen->GetComponent<Animator>());
    EXPECT_TRUE(InState("Walk"));
  }
}

struct Checkpoint {
  double t;
  float x;
  float yaw;  // NAN: not checked (mid-turn)
};

struct PatrolCase {
  const char* name;
  float limit;
  std::vector<Checkpoint> checks;
};

class EnemyPatrolTest : public EnemyTest, public ::testing::WithParamInterface<PatrolCase> {};

TEST_P(EnemyPatrolTest, WaitsWalksAndTurnsEverySixSeconds) {
  const PatrolCase& c = GetParam();
  Spawn(10, c.limit);
  for (const Checkpoint& k : c.checks) {
    RunTo(k.t);
    SCOPED_TRACE(k.t);
    EXPECT_NEAR(X(), k.x, 1e-4f);
    if (!std::isnan(k.yaw)) {
      EXPECT_LT(YawError(k.yaw), 0.05f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, EnemyPatrolTest,
    ::testing::Values(
        PatrolCase{"Limit4",
                   4,
                   {{1.0, 0, 0},
                    {2.0, 2, 0},
                    {3.0, 4, 0},
                    {3.5, 4, -45},
                    {4.0, 4, -90},
                    {5.0, 0, -90},
                    {6.0, -4, -90},
                    {7.0, -4, 90},
                    {8.0, 0, 90},
                    {9.0, 4, 90},
                    {10.0, 4, -90},
                    {12.0, -4, -90},
                    {13.0, -4, 90}}},
        // No width: the model stays at 0 but still turns, so the cycle is still rebuilt.
        PatrolCase{"Limit0",
                   0,
                   {{3.0, 0, 0}, {4.0, 0, -90}, {7.0, 0, 90}, {10.0, 0, -90}, {13.0, 0, 90}}}),
    ByName{});

struct PushCase {
  const char* name;
  double pushAt;
  std::vector<Checkpoint> checks;
};

class EnemyPushTest : public EnemyTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(EnemyPushTest, PausesFacesBackAndWalksOnWhereItWas) {
  const PushCase& c = GetParam();
  Spawn(10);
  RunTo(c.pushAt);
  Push();
  engine.Step(kStep);
  EXPECT_TRUE(InState("Push"));
  for (const Checkpoint& k : c.checks) {
    RunTo(k.t);
    SCOPED_TRACE(k.t);
    EXPECT_NEAR(X(), k.x, 1e-4f);
    if (!std::isnan(k.yaw)) {
      EXPECT_LT(YawError(k.yaw), 0.05f);
    }
  }
  EXPECT_TRUE(InState("Walk"));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, EnemyPushTest,
    ::testing::Values(
        // Mid-walk at x 2 with 1 s to go: held 1 s, then the rest of the walk in its own time.
        PushCase{"DuringWalk",
                 2.0,
                 {{2.25, 2, 180},
                  {3.0, 2, 180},
                  {3.25, 2.5f, 0},
                  {3.5, 3, 0},
                  {4.0, 4, 0},
                  {5.0, 4, -90},
                  {6.0, 0, -90},
                  {7.0, -4, -90}}},
        // Resting at +4 halfway through its turn to -x, 0.5 s of the wait left: the turn
        // holds still through the push and goes on once the yaw is back.
        PushCase{"DuringTurn",
                 3.5,
                 {{3.75, 4, 180},
                  {4.375, 4, 180},
                  {4.75, 4, -45},
                  {5.0, 4, NAN},
                  {5.25, 3, -90},
                  {6.0, 0, -90},
                  {7.0, -4, -90},
                  {8.0, -4, 90}}}),
    ByName{});

TEST_F(EnemyTest, DestroyedEnemyEndsItsTweensAndPushSilently) {
  Spawn(10);
  RunTo(3.25);  // resting at +4 while it turns
  Push();
  engine.Step(kStep);
  engine.Destroy(&enemy->Object());
  RunTo(10);
  EXPECT_EQ(TweenEngine::Of(engine).ActiveCount(), 0);
  EXPECT_TRUE(host->IsAlive());
}

}  // namespace
