/*
 * Checks the shared helpers for angles, random draws, text, layers, the pointer over the
 * interface, lists and log dumps, and the ones that change camera, animator or time scale over
 * time. The plain helpers are called and their results compared directly. Those that work over
 * time need a live engine: one call starts the change, and the test then steps the clock past its
 * end before looking. Random draws come from one shared sequence, so tests that compare exact
 * draws seed it or restore its state first.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/services/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "helpers/AnimatorExtensions.h"
#include "helpers/CameraExtensions.h"
#include "helpers/CollectionsExtensions.h"
#include "helpers/Utils.h"

using namespace platform;
using Zundral::AnimatorExtensions;
using Zundral::CameraExtensions;
using Zundral::CollectionsExtensions;
using Zundral::Utils;

namespace {

// With min above max the allowed arc runs through 0: 300 to 60 means 300 to 360 and on to 60. A
// value outside goes to the bound nearer around the circle, so 200 gives 300 (100 degrees away)
// and not 60 (140 away).
TEST(UtilsTest, ClampAngleAcrossTheSeam) {
  struct Case {
    float value, min, max, expected;
  } cases[] = {
      {80, 300, 60, 60},   {350, 300, 60, 350},  {10, 300, 60, 10},
      {200, 300, 60, 300}, {120, 100, 200, 120}, {50, 100, 200, 100},
  };
  for (auto& c : cases) EXPECT_FLOAT_EQ(Utils::ClampAngle(c.value, c.min, c.max), c.expected);
}

// The same draw is taken twice from one saved state, the second time with the seeded call in
// between. They agree only if the helper puts the shared state back after its own draw. The upper
// bound 11 is exclusive.
TEST(UtilsTest, SeededDrawIsRepeatableAndLeavesTheSharedSequenceAlone) {
  Random::InitState(5);
  auto state = Random::GetState();
  int withoutCall = Random::Range(0, 1 << 30);
  Random::SetState(state);
  int a = Utils::GetRandomNumberWithSeed(1121998, 1, 11);
  EXPECT_EQ(Random::Range(0, 1 << 30), withoutCall);
  EXPECT_EQ(Utils::GetRandomNumberWithSeed(1121998, 1, 11), a);
  EXPECT_GE(a, 1);
  EXPECT_LT(a, 11);
}

// An empty search text matches at the very start, so the replacement lands in front. A length of
// zero or less gives an empty string.
TEST(UtilsTest, TextHelpers) {
  EXPECT_EQ(Utils::ReplaceFirstOccurance("a-b-c", "-", "+"), "a+b-c");
  EXPECT_EQ(Utils::ReplaceFirstOccurance("abc", "x", "+"), "abc");
  EXPECT_EQ(Utils::ReplaceFirstOccurance("abc", "", "+"), "+abc");
  EXPECT_EQ(Utils::GenerateRandomAlphaNumericString(0), "");
  EXPECT_EQ(Utils::GenerateRandomAlphaNumericString(-3), "");
  for (char c : Utils::GenerateRandomAlphaNumericString(200))
    EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << c;
}

// ReMap keeps the slope outside the source range: 30 lies two widths above 10, so it gives 2 * 100
// = 200. The range check includes its edge; 1.5 and 0.5 are exact in binary, so the distance is
// exactly 0.5. The chances are drawn 200 times because one draw could pass by luck.
TEST(UtilsTest, NumbersAndChances) {
  EXPECT_FLOAT_EQ(Utils::ReMap(15, 10, 20, 0, 100), 50);
  EXPECT_FLOAT_EQ(Utils::ReMap(30, 10, 20, 0, 100), 200);  // no clamping
  EXPECT_TRUE(Utils::IsInRange(1, 1.5f, 0.5f));
  EXPECT_FALSE(Utils::IsInRange(1, 1.6f, 0.5f));
  for (int i = 0; i < 200; ++i) {
    EXPECT_FALSE(Utils::HasPercentChance(0));
    EXPECT_TRUE(Utils::HasPercentChance(101));
  }
}

// The grandchild sits under an inactive child, so a walk over active objects alone would miss it.
// A null root is accepted and does nothing.
TEST(UtilsTest, LayerChangeReachesInactiveChildren) {
  Engine e;
  SceneObject* root = e.CreateObject("root");
  SceneObject* child = e.CreateObject("child", root);
  child->SetActive(false);
  SceneObject* grandchild = e.CreateObject("gc", child);
  Utils::ChangeLayerRecursively(root, 1 << 3);  // the mask's value, not its layer index
  EXPECT_EQ(root->layer, 8);
  EXPECT_EQ(grandchild->layer, 8);
  Utils::ChangeLayerRecursively(nullptr, 1);
}

TEST(UtilsTest, PointerOnUiSeesOnlyTheUiLayer) {
  Engine e;
  Canvas::SetScreenSize(e, Vec2(1080, 1920));
  Canvas* canvas = Canvas::Create(e, "hud");
  RectTransform* rt = RectTransform::Create(e, "button", &canvas->Object());
  // Anchors and pivot at zero put the button in the screen's corner, where it covers 0 to 200 on
  // both axes: (50, 50) is on it and (900, 900) is not.
  rt->SetAnchors(Vec2(0), Vec2(0));
  rt->SetPivot(Vec2(0));
  rt->SetSizeDelta(Vec2(200, 200));
  rt->SetAnchoredPosition(Vec2(0));
  rt->Object().AddComponent<Image>();
  Input& input = e.System<Input>();
  input.QueuePointerMove(Vec2(50, 50));
  e.Step(0.01f);
  EXPECT_TRUE(Utils::IsPointerOnUI());
  // No step follows the layer change, so the helper must read the layer when asked and not keep an
  // earlier answer.
  rt->Object().layer = 0;
  EXPECT_FALSE(Utils::IsPointerOnUI());
  // Back on the layer that counts, so the last check can fail the pointer for its position alone.
  rt->Object().layer = 5;
  input.QueuePointerMove(Vec2(900, 900));
  e.Step(0.01f);
  EXPECT_FALSE(Utils::IsPointerOnUI());
}

// The loop makes no swap at index 1, so two elements keep their order whatever the seed. Code that
// relies on a shuffle of two would see no change.
TEST(CollectionsTest, ShuffleSkipsTheStepForIndexOne) {
  std::vector<int> two{1, 2};
  Random::InitState(3);
  CollectionsExtensions::Shuffle(two);
  EXPECT_EQ(two, (std::vector<int>{1, 2}));
  // Three elements: exactly one draw (for i = 2) from 0..2.
  Random::InitState(3);
  // Takes the draw the shuffle will make, and the one after it, from the same seed.
  int j = Random::Range(0, 3);
  int after = Random::Range(0, 1000);
  std::array<int, 3> three{10, 20, 30};
  Random::InitState(3);
  CollectionsExtensions::Shuffle(three);
  std::array<int, 3> expected{10, 20, 30};
  std::swap(expected[static_cast<size_t>(j)], expected[2]);
  EXPECT_EQ(three, expected);
  // The next number matches the one drawn second above, so the shuffle used up exactly one draw.
  EXPECT_EQ(Random::Range(0, 1000), after);
}

// The order of the remaining elements is kept and the source list still has its four. An empty
// list gives index 0, which is no valid element, so a caller must check for emptiness before using
// it.
TEST(CollectionsTest, RemoveNullElementsReturnsANewList) {
  int a = 1, b = 2;
  std::vector<int*> list{&a, nullptr, &b, nullptr};
  auto out = CollectionsExtensions::RemoveNullElements(list);
  EXPECT_EQ(out, (std::vector<int*>{&a, &b}));
  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(CollectionsExtensions::GetRandomIndex(std::vector<int>{}), 0);
}

// Of the two entries only the Ref that never pointed at anything is dropped. The one whose object
// was destroyed counts as an element, so users of the result must still test each Ref.
TEST(CollectionsTest, DestroyedObjectsStayInTheResult) {
  Engine e;
  SceneObject* o = e.CreateObject("o");
  std::vector<Ref<SceneObject>> list{Ref<SceneObject>(o), Ref<SceneObject>()};
  e.Destroy(o);
  e.Step(0.01f);
  EXPECT_EQ(CollectionsExtensions::RemoveNullElements(list).size(), 1u);
}

// The flag picks one line joined by commas (true) or a line for each element (false). An empty
// list on one line still logs an empty line after its heading. Capturing works while the log is
// quiet.
TEST(CollectionsTest, DebugDumps) {
  Log::SetQuiet(true);
  Log::CaptureStart();
  CollectionsExtensions::DebugArray(std::array<std::string, 2>{"x", "y"}, "letters", true);
  CollectionsExtensions::DebugList(std::vector<int>{7, 8}, "numbers", false);
  CollectionsExtensions::DebugList(std::vector<int>{}, "empty", true);
  Log::CaptureStop();
  Log::SetQuiet(false);
  EXPECT_EQ(Log::Captured(),
            (std::vector<std::string>{"-- Debugging array letters (Length = 2) --", "x, y",
                                      "-- Debugging list numbers (Count = 2) --", "7", "8",
                                      "-- Debugging list empty (Count = 0) --", ""}));
}

// A camera and a separate view object that gives the pose to move to. The objects are made by
// member initializers that use the engine, so the engine must stay declared before them.
class CameraHelpersTest : public ::testing::Test {
 protected:
  CameraHelpersTest() {
    camObj->tag = "MainCamera";
    cam = camObj->AddComponent<Camera>();
    view->SetLocalPosition({0, 4, -6});
    view->SetLocalEulerAngles({20, 0, 0});
  }
  // Rounds to the nearest number of 10 ms steps, so Run(0.2f) takes 20 and a float error cannot
  // drop one.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) engine.Step(0.01f);
  }
  Engine engine;
  SceneObject* camObj = engine.CreateObject("cam");
  SceneObject* view = engine.CreateObject("view");
  Camera* cam;
};

// The tilt is there at once, before any step. The rest pose is compared through the absolute dot
// product because a quaternion and its negative are the same rotation.
TEST_F(CameraHelpersTest, ShakeComesBackExactlyToRest) {
  camObj->SetLocalEulerAngles({10, 0, 0});
  Quat rest = camObj->LocalRotation();
  CameraExtensions::Shake(*cam, {0, 0, 1}, 4);
  EXPECT_NEAR(camObj->LocalEulerAngles().z, 4, 1e-3);
  Run(0.2f);
  EXPECT_GT(std::abs(glm::dot(camObj->LocalRotation(), rest)), 0.999999f);
}

// The zoom starts 0.1 s into the move and is half done when the move is started again. If that
// restart stopped the zoom too, the field of view would stay short of 80. The last 0.6 s outlast
// both.
TEST_F(CameraHelpersTest, ZoomAndMoveDoNotStopEachOther) {
  CameraExtensions::TransitionCameraLocal(*cam, *view, 0.5f, 0);
  Run(0.1f);
  CameraExtensions::ChangeFOV(*cam, 80, 0.2f);
  Run(0.1f);
  CameraExtensions::TransitionCameraLocal(*cam, *view, 0.5f, 0);  // restarts only the move
  Run(0.6f);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 80);
  EXPECT_NEAR(glm::length(camObj->LocalPosition() - view->LocalPosition()), 0, 1e-4);
}

TEST_F(CameraHelpersTest, ChangeSpeedRampsThePlaybackSpeed) {
  auto* animator = camObj->AddComponent<Animator>();
  AnimatorExtensions::ChangeSpeed(*animator, 2, 0);
  Run(0.02f);
  EXPECT_FLOAT_EQ(animator->speed, 2);
}

TEST(TimeScaleTest, ChangeTimeScaleRunsOnUnscaledTimeAndSetsTheFixedStep) {
  Engine e;
  Utils::ChangeTimeScale(0, 0.5f, 0);
  for (int i = 0; i < 60; ++i) e.Step(0.01f);  // would never end on scaled time
  EXPECT_FLOAT_EQ(e.GetTime().timeScale, 0);
  EXPECT_FLOAT_EQ(e.GetTime().fixedDeltaTime, 0);
  // Starts from a time scale of 0, so the way back must also count real time. The 40 steps make
  // 0.4 s, more than 0.2 and 0.1 together. The fixed step follows the scale: 0 when stopped, 0.02
  // at full speed.
  Utils::ChangeTimeScale(1, 0.2f, 0.1f);
  for (int i = 0; i < 40; ++i) e.Step(0.01f);
  EXPECT_FLOAT_EQ(e.GetTime().timeScale, 1);
  EXPECT_FLOAT_EQ(e.GetTime().fixedDeltaTime, 0.02f);
}

}  // namespace
