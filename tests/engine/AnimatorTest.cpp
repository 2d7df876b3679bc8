/*
 * Checks how an Animator picks and times its states, and how its triggers, floats and hand goals
 * behave, by stepping a real engine at 60 frames a second. A trigger bears the name of the state
 * it leads to and waits for an update to consume it, while Play acts at once. Tests read the
 * outcome from the current state and the normalized time, the share of the state's length that has
 * passed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Engine.h"

using namespace platform;

namespace {

constexpr float kDt = 1 / 60.f;

class AnimatorTest : public ::testing::Test {
 protected:
  // The order matters: the first state added is the entry state, and pending triggers are tried in
  // this order. Run is a loop of 1 s; Jump lasts 0.5 s and plays once.
  AnimatorTest() {
    obj = engine.CreateObject("runner");
    anim = obj->AddComponent<Animator>();
    anim->AddState("Idle");
    anim->AddState("Run", 1.0f);
    anim->AddState("Jump", 0.5f, false);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(kDt);
  }

  Engine engine;
  SceneObject* obj;
  Animator* anim;
};

TEST_F(AnimatorTest, EntersTheFirstStateAdded) {
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0);
}

TEST_F(AnimatorTest, TriggerIsConsumedAtTheNextUpdate) {
  Step(6);
  anim->SetTrigger("Jump");
  EXPECT_TRUE(anim->IsTriggerSet("Jump"));
  EXPECT_EQ(anim->CurrentState(), "Idle");  // nothing moves before the update
  Step();
  EXPECT_EQ(anim->CurrentState(), "Jump");
  // The update that enters a state leaves it at time 0; the next one advances Jump by 1/60 s of
  // its 0.5 s, about 0.033.
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0);
  EXPECT_FALSE(anim->IsTriggerSet("Jump"));
  Step();
  EXPECT_NEAR(anim->NormalizedTime(), kDt / 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, ResetBeforeTheUpdateDropsAPendingTrigger) {
  anim->SetTrigger("Run");
  anim->ResetTrigger("Run");
  Step();
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_FALSE(anim->IsTriggerSet("Run"));
}

TEST_F(AnimatorTest, OneTransitionPerUpdateInDeclarationOrder) {
  anim->SetTrigger("Jump");
  anim->SetTrigger("Run");
  // Run wins although Jump was set first. The loser stays pending and is taken on the following
  // update instead of being dropped.
  Step();
  EXPECT_EQ(anim->CurrentState(), "Run");  // declared before Jump
  EXPECT_TRUE(anim->IsTriggerSet("Jump"));
  Step();
  EXPECT_EQ(anim->CurrentState(), "Jump");
}

TEST_F(AnimatorTest, TriggerOfTheCurrentStateRestartsIt) {
  Step(30);
  ASSERT_GT(anim->NormalizedTime(), 0.4f);
  anim->SetTrigger("Idle");
  Step();
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0);
}

TEST_F(AnimatorTest, ResettingAnUnsetTriggerLeavesLaterTriggersWorking) {
  // Resets do not add up: clearing a trigger that is not set must not cancel a later SetTrigger.
  anim->ResetTrigger("Run");
  anim->ResetTrigger("Run");
  anim->SetTrigger("Jump");
  anim->SetTrigger("Jump");
  Step();
  EXPECT_EQ(anim->CurrentState(), "Jump");
  anim->SetTrigger("Run");
  Step();
  EXPECT_EQ(anim->CurrentState(), "Run");
}

TEST_F(AnimatorTest, RestoredPlaybackTakesItsPendingTriggerAtTheNextUpdate) {
  anim->SetTrigger("Jump");
  const Animator::Playback saved = anim->SavePlayback();
  Step();
  ASSERT_EQ(anim->CurrentState(), "Jump");
  // The copy was taken while Jump was still pending, so restoring brings back both Idle and the
  // unconsumed trigger, and the same transition happens a second time.
  anim->RestorePlayback(saved);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_TRUE(anim->IsTriggerSet("Jump"));
  Step();
  EXPECT_EQ(anim->CurrentState(), "Jump");
}

TEST_F(AnimatorTest, UnknownNamesAreHarmless) {
  anim->SetTrigger("Wave");
  Step();
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_TRUE(anim->IsTriggerSet("Wave"));  // no state consumes it
  EXPECT_FALSE(anim->IsTriggerSet("NeverSet"));
  EXPECT_FLOAT_EQ(anim->GetFloat("NeverSet"), 0);
  anim->SetFloat("Lean", 0.25f);
  EXPECT_FLOAT_EQ(anim->GetFloat("Lean"), 0.25f);
  // An unknown state leaves the playback as it was, including its time, rather than moving it to
  // 0.5.
  float before = anim->NormalizedTime();
  anim->Play("NoSuchState", 0, 0.5f);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), before);
}

TEST_F(AnimatorTest, PlayStartsFromANormalizedTime) {
  struct Case {
    const char* state;
    float from, speed;
    int frames;
    float expected;
  } cases[] = {
      {"Run", 0.5f, 1, 0, 0.5f},      // takes effect at once
      {"Run", 0.75f, 1, 30, 0.25f},   // a loop wraps
      {"Run", 0.25f, -1, 30, 0.75f},  // backwards wraps too
      {"Run", 0.0f, 2, 15, 0.5f},     // speed scales the clock
      {"Jump", 0.5f, 1, 30, 1.0f},    // a one-shot holds its last frame
      {"Run", 1.25f, 1, 0, 0.25f},    // a looping start past the end folds back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " from " << c.from << " speed " << c.speed);
    anim->speed = c.speed;
    // Run lasts 1 s, so 30 frames add 0.5: 0.75 becomes 1.25 and wraps to 0.25, and at speed -1 a
    // start of 0.25 becomes -0.25 and wraps to 0.75. For Jump, 0.5 s long, the same 30 frames are
    // worth 1.0, which is cut off at the end. Rows with 0 frames check Play by itself.
    anim->Play(c.state, 0, c.from);
    EXPECT_EQ(anim->CurrentState(), c.state);
    Step(c.frames);
    EXPECT_NEAR(anim->NormalizedTime(), c.expected, 1e-4f);
  }
}

TEST_F(AnimatorTest, DisabledOrInactiveControllersDoNotAdvance) {
  anim->SetEnabled(false);
  anim->SetTrigger("Run");
  Step(10);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0);
  // The controller is enabled again but its object is off, so the second round tests the object's
  // flag alone.
  anim->SetEnabled(true);
  obj->SetActive(false);
  Step(10);
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0);
  obj->SetActive(true);
  Step();
  EXPECT_EQ(anim->CurrentState(), "Run");  // the trigger waited
}

TEST_F(AnimatorTest, FollowsTheScaledClockUnlessAskedOtherwise) {
  engine.GetTime().timeScale = 0;
  Step(15);
  EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0);
  anim->useUnscaledTime = true;
  Step(15);
  EXPECT_NEAR(anim->NormalizedTime(), 0.25f, 1e-4f);
}

TEST(AnimatorDampingTest, DampedFloatConvergesWithoutOvershoot) {
  Engine engine;
  Animator* anim = engine.CreateObject("a")->AddComponent<Animator>();
  for (float dampTime : {0.05f, 0.2f, 1.0f}) {
    SCOPED_TRACE(dampTime);
    // A round starts again from 0 and runs for six damp times, about 18, 72 and 360 frames.
    anim->SetFloat("Speed", 0);
    float previous = 0, atDampTime = 0;
    int frames = static_cast<int>(dampTime * 6 / kDt);
    for (int i = 1; i <= frames; ++i) {
      anim->SetFloat("Speed", 10, dampTime, kDt);
      float v = anim->GetFloat("Speed");
      EXPECT_GE(v, previous);
      EXPECT_LE(v, 10);
      previous = v;
      if (i == static_cast<int>(dampTime / kDt)) atDampTime = v;
    }
    // Critically damped: a good part of the way after one damp time, there after six.
    EXPECT_GT(atDampTime, 3.0f);
    EXPECT_LT(atDampTime, 8.5f);
    EXPECT_NEAR(previous, 10, 0.1f);
  }
}

TEST(AnimatorDampingTest, EachFloatKeepsItsOwnVelocity) {
  Engine engine;
  Animator* anim = engine.CreateObject("a")->AddComponent<Animator>();
  for (int i = 0; i < 10; ++i) {
    anim->SetFloat("X", 1, 0.3f, kDt);
    // A velocity shared between floats would carry X's motion into Y and push it off 0.
    anim->SetFloat("Y", 0, 0.3f, kDt);  // already at its target: must stay put
  }
  EXPECT_FLOAT_EQ(anim->GetFloat("Y"), 0);
  float x = anim->GetFloat("X");
  anim->SetFloat("X", 1, 0.3f, 0);  // no time passed: no change
  EXPECT_FLOAT_EQ(anim->GetFloat("X"), x);
  anim->SetFloat("X", 5, 0, kDt);  // no damping: straight there
  EXPECT_FLOAT_EQ(anim->GetFloat("X"), 5);
}

// A float reached by its interned id is the one reached by its name, on every controller.
TEST(AnimatorDampingTest, ParamIdsReachTheNamedFloat) {
  Engine engine;
  Animator* a = engine.CreateObject("a")->AddComponent<Animator>();
  Animator* b = engine.CreateObject("b")->AddComponent<Animator>();
  // Ids belong to the class and not to a controller, while values are kept per controller: writing
  // 2 on b leaves 0.5 on a.
  const int lean = Animator::ParamId("Lean");
  EXPECT_EQ(Animator::ParamId("Lean"), lean);
  EXPECT_NE(Animator::ParamId("Tilt"), lean);
  a->SetFloat("Lean", 0.5f);
  EXPECT_FLOAT_EQ(a->GetFloat(lean), 0.5f);
  b->SetFloat(lean, 2, 0, kDt);  // made by id: readable by name
  EXPECT_FLOAT_EQ(b->GetFloat("Lean"), 2);
  EXPECT_FLOAT_EQ(a->GetFloat(lean), 0.5f);
  EXPECT_FLOAT_EQ(b->GetFloat(Animator::ParamId("Tilt")), 0);
  b->SetFloat(-1, 3, 0, kDt);  // an id never handed out: harmless
  EXPECT_FLOAT_EQ(b->GetFloat(-1), 3);
  EXPECT_FLOAT_EQ(b->GetFloat("Lean"), 2);
}

// Sets hand goals from the controller's IK pass, as a holding pose would.
struct HandRig : Component {
  Animator* anim = nullptr;
  Animator* other = nullptr;  // switched off from inside the pass
  int calls = 0, lastLayer = -1;
  // Called from within the controller's update. The weight of 2 exercises the clamp to 1, and the
  // yaw of 90 degrees turns forward onto +x, which the test reads back.
  void OnAnimatorIK(int layer) override {
    ++calls;
    lastLayer = layer;
    anim->SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
    anim->SetIKPositionWeight(AvatarIKGoal::RightHand, 2.0f);  // clamped
    anim->SetIKRotation(AvatarIKGoal::LeftHand, EulerToQuat({0, 90, 0}));
    anim->SetIKRotationWeight(AvatarIKGoal::LeftHand, 0.5f);
    if (other) other->SetEnabled(false);
  }
};

TEST_F(AnimatorTest, IKPassRunsAfterTheStateUpdateWhenOn) {
  auto* rig = obj->AddComponent<HandRig>();
  rig->anim = anim;
  Step();
  EXPECT_EQ(rig->calls, 0);

  anim->ikPass = true;
  Step();
  EXPECT_EQ(rig->calls, 1);
  EXPECT_EQ(rig->lastLayer, 0);
  Vec3 p = anim->GetIKPosition(AvatarIKGoal::RightHand);
  EXPECT_FLOAT_EQ(p.y, 2);
  EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::RightHand), 1);
  EXPECT_FLOAT_EQ(anim->GetIKRotationWeight(AvatarIKGoal::LeftHand), 0.5f);
  Vec3 f = anim->GetIKRotation(AvatarIKGoal::LeftHand) * kForward;
  EXPECT_NEAR(f.x, 1, 1e-5f);
  EXPECT_FLOAT_EQ(anim->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 0);

  rig->SetEnabled(false);  // a disabled component is not asked
  Step();
  EXPECT_EQ(rig->calls, 1);
}

TEST_F(AnimatorTest, AControllerSwitchedOffDuringTheWalkIsSkipped) {
  SceneObject* second = engine.CreateObject("second");
  Animator* later = second->AddComponent<Animator>();
  later->AddState("Idle");
  auto* rig = obj->AddComponent<HandRig>();
  rig->anim = anim;
  rig->other = later;
  anim->ikPass = true;
  // The controller on obj comes first, and its IK pass disables the later one during the same
  // walk. The walk has to check the enabled flag when it reaches a controller, or the later one
  // would have advanced by a frame.
  Step();
  EXPECT_FLOAT_EQ(later->NormalizedTime(), 0);
  later->SetEnabled(true);
  // Cleared before the destroy, so that the rig does not reach for a component that is gone.
  rig->other = nullptr;
  engine.Destroy(second);
  Step(2);  // the destroyed one left the list; the first still runs
  // One call came from the first step and two from the last.
  EXPECT_EQ(rig->calls, 3);
}

}  // namespace
