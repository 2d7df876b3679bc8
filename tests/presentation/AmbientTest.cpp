/*
 * Runs the decorative components on a bare engine, stepped by hand, and reads back what they wrote
 * to objects, trails, materials and animators. Each group's set-up wires just the references its
 * component uses. The soul hand and the trail-clearing pattern act as they are enabled, so they
 * are built inactive and switched on by the test once their fields are set. The soul hand also
 * reads the GameManager and PlayerController instances, so these are published before it is built.
 * Effects spread over time show only after enough steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "economy/Move3DObjectToUI.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Trail.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"
#include "flow/GameManager.h"
#include "player/PlayerController.h"
#include "presentation/CharacterIK.h"
#include "presentation/GrayScalePost.h"
#include "presentation/InfinityPattern.h"
#include "presentation/SoulHand.h"
#include "presentation/VFXWaterPipe.h"

namespace {

using namespace platform;
using Zundral::CharacterIK;
using Zundral::GameManager;
using Zundral::InfinityPattern;
using Zundral::Move3DObjectToUI;
using Zundral::PlayerController;
using Zundral::SoulHand;

// A power of two is exact in a float, so the steps add up without rounding error: 64 of them are
// exactly one second.
constexpr float kFrame = 1 / 64.f;

void ExpectNear(const Vec3& a, const Vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Seeds the shared random sequence before each test, so that the draws of the components repeat
// from run to run. A derived SetUp must call this one first.
class AmbientTest : public ::testing::Test {
 protected:
  void SetUp() override { Random::InitState(77); }
  void Run(float seconds) {
    // Rounds to the nearest whole frame: 0.2 s is 12.8 frames and runs 13.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
  Engine engine;
};

// --- soul hand ---

class AmbientSoulHandTest : public AmbientTest {
 protected:
  void SetUp() override {
    AmbientTest::SetUp();
    // Inactive: only the published references are needed, not its start-up.
    SceneObject* gmObject = engine.CreateObject("GameManager");
    gmObject->SetActive(false);
    GameManager* gm = gmObject->AddComponent<GameManager>();
    GameManager::Instance = gm;
    gm->soulCollectionPoint = engine.CreateObject("SoulPoint");
    gm->soulCollectionPoint->SetPosition({900, 1800, 0});

    SceneObject* playerObject = engine.CreateObject("Player");
    playerObject->SetActive(false);
    PlayerController* player = playerObject->AddComponent<PlayerController>();
    PlayerController::Instance = player;
    vfxPoint = engine.CreateObject("VfxPoint");
    // The target of the soul's flight. The flight tests measure the swing from its x of 0.
    vfxPoint->SetPosition({0, 1, 10});
    player->vfxPoint = vfxPoint;
  }

  /// A soul hand with `variants` hand children, a soul and a trail on a mount; built inactive.
  void Make(int variants, Vec3 handPosition = Vec3(0)) {
    // The root is switched off before the component is added, so nothing reacts to enabling until
    // a test asks for it, with the hand, soul and trail already assigned. The soul stands outside
    // the root and so stays active when the root is switched off.
    engine.Build([&] {
      root = engine.CreateObject("SoulHand");
      root->SetActive(false);
      root->SetPosition(handPosition);
      hand = engine.CreateObject("Hand", root);
      for (int i = 0; i < variants; ++i) engine.CreateObject("Variant", hand)->SetActive(false);
      soul = engine.CreateObject("Soul");
      soul->AddComponent<Move3DObjectToUI>();
      mount = engine.CreateObject("Mount", soul);
      trail = engine.CreateObject("Trail", mount)->AddComponent<Trail>();
      soulHand = root->AddComponent<SoulHand>();
      soulHand->_hand = hand;
      soulHand->_soul = soul;
      soulHand->trail = trail;
    });
  }
  // Reads each variant's own active flag, not the one in the hierarchy, so the answer does not
  // depend on whether the root is on.
  std::vector<int> ShownVariants() const {
    std::vector<int> shown;
    for (int i = 0; i < hand->ChildCount(); ++i)
      if (hand->Child(i)->ActiveSelf()) shown.push_back(i);
    return shown;
  }

  SceneObject* vfxPoint = nullptr;
  SceneObject* root = nullptr;
  SceneObject* hand = nullptr;
  SceneObject* soul = nullptr;
  SceneObject* mount = nullptr;
  Trail* trail = nullptr;
  SoulHand* soulHand = nullptr;
};

struct VariantCase {
  int children;
  std::set<int> chosen;  // every variant that ever shows
};

class AmbientSoulHandVariantTest : public AmbientSoulHandTest,
                                   public ::testing::WithParamInterface<VariantCase> {};

// The choice is drawn afresh at each enabling. The test collects the indices over 40 rounds and
// compares the whole set, so both a variant that is missing and one that must not show make it
// fail.
TEST_P(AmbientSoulHandVariantTest, EachEnablingShowsOneOfAllButTheLastTwoVariants) {
  Make(GetParam().children);
  std::set<int> seen;
  for (int round = 0; round < 40; ++round) {
    // The variant of the round before is hidden by hand; otherwise it could still be showing and
    // be counted along with the new one.
    for (SceneObject* v : hand->Children()) v->SetActive(false);
    root->SetActive(true);
    std::vector<int> shown = ShownVariants();
    ASSERT_EQ(shown.size(), 1u);
    seen.insert(shown[0]);
    root->SetActive(false);
  }
  EXPECT_EQ(seen, GetParam().chosen);
}

// Five children leave 0, 1 and 2 to choose from, and three leave only 0. A single child would
// leave none by that rule, yet variant 0 must still show.
INSTANTIATE_TEST_SUITE_P(AmbientHands, AmbientSoulHandVariantTest,
                         ::testing::Values(VariantCase{3, {0}}, VariantCase{5, {0, 1, 2}},
                                           VariantCase{1, {0}}));

TEST_F(AmbientSoulHandTest, EnablingSendsTheSoulStraightToTheCollectionPoint) {
  Make(3);
  root->SetActive(true);
  // No burst: the chase starts at once.
  EXPECT_TRUE(soul->GetComponent<Move3DObjectToUI>()->IsMovingTowardsTarget());
  EXPECT_TRUE(soul->ActiveSelf());
}

// The mount and both flags are first set to values they would not have at rest, so the zeros
// afterwards must come from the disabling. Without that reset the next use would begin with the
// pose of the last flight.
TEST_F(AmbientSoulHandTest, DisablingResetsTheTrailMountAndFlags) {
  Make(3);
  root->SetActive(true);
  mount->SetLocalPosition({1, 2, 3});
  mount->SetLocalEulerAngles({0, 45, 0});
  soulHand->moveTowardsTarget = true;
  soulHand->moveForward = true;
  root->SetActive(false);
  ExpectNear(mount->LocalPosition(), Vec3(0), 1e-6f);
  ExpectNear(mount->LocalEulerAngles(), Vec3(0), 1e-4f);
  EXPECT_FALSE(trail->Object().ActiveSelf());
  EXPECT_FALSE(soulHand->moveTowardsTarget);
  EXPECT_FALSE(soulHand->moveForward);
}

struct FlightCase {
  float handX;
  float side;  // the side of the target the soul swings to
};

class AmbientSoulHandFlightTest : public AmbientSoulHandTest,
                                  public ::testing::WithParamInterface<FlightCase> {};

// The soul starts level with the target in x, so its own place cannot account for the swing to the
// left when the hand is at -3. The side must come from the hand.
TEST_P(AmbientSoulHandFlightTest, SwingsToTheHandsSideThenParksInFrontOfTheTargetAndFades) {
  Make(3, {GetParam().handX, 0, 0});
  root->SetActive(true);
  // Enabling the root has already started this component's chase, and two movers would pull the
  // soul in different directions.
  soul->GetComponent<Move3DObjectToUI>()->SetEnabled(false);  // only the flight moves it
  soul->SetPosition({0, 1, 0});  // straight below the target's x: the soul's own side is +x
  mount->SetLocalPosition({1, 0, 0});
  soulHand->StartCoroutine(soulHand->StartMovement());
  // The coroutine runs up to its first wait as it is started, so the speed is already set here,
  // without a step.
  EXPECT_FLOAT_EQ(soulHand->speed, 10);
  EXPECT_FALSE(soulHand->moveTowardsTarget);  // waits 0.1 s first

  float widest = 0, maxWidth = 0;
  for (int i = 0; i < 64 * 4; ++i) {
    engine.Step(kFrame);
    // Multiplying by the side makes a swing the right way positive in each case: an x of -2.5 with
    // side -1 counts as 2.5.
    float dx = (soul->Position().x - vfxPoint->Position().x) * GetParam().side;
    widest = std::max(widest, dx);
    maxWidth = std::max(maxWidth, trail->widthMultiplier);
  }
  EXPECT_GT(widest, 2);
  // The trail widens to 1.5 on the way and is back at 0 by the end, so the peak has to be caught
  // during the steps.
  EXPECT_FLOAT_EQ(maxWidth, 1.5f);
  EXPECT_TRUE(soulHand->moveForward);  // arrived
  EXPECT_FALSE(soulHand->moveTowardsTarget);
  EXPECT_FLOAT_EQ(trail->widthMultiplier, 0);
  EXPECT_FLOAT_EQ(soulHand->trailWidth, 0);
  // The soul rests one Forward away from the target and not on it. The mount, set off by 1 in x
  // before the start, has been drawn back to the soul's centre.
  ExpectNear(soul->Position(), vfxPoint->Position() + vfxPoint->Forward(), 0.05f);
  ExpectNear(mount->LocalPosition(), Vec3(0), 1e-6f);
  EXPECT_TRUE(trail->Object().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(AmbientSides, AmbientSoulHandFlightTest,
                         ::testing::Values(FlightCase{-3, -1}, FlightCase{3, 1},
                                           FlightCase{0, 1}));  // equal x: the + side

TEST_F(AmbientSoulHandTest, AFlightWhoseTargetGoesAwayStopsWhereItIs) {
  Make(3);
  root->SetActive(true);
  soul->GetComponent<Move3DObjectToUI>()->SetEnabled(false);
  soulHand->StartCoroutine(soulHand->StartMovement());
  // Long enough to pass the first wait of 0.1 s, so the target disappears while the soul is in
  // flight.
  Run(0.2f);
  engine.Destroy(vfxPoint);
  // Carries out the destruction and gives the flight a frame to notice it. The position is taken
  // after this, and a full second must not change it at all.
  engine.Step(kFrame);
  Vec3 stopped = soul->Position();
  Run(1);
  EXPECT_EQ(soul->Position(), stopped);
}

// --- figure-eight ---

struct PatternCase {
  float t;  // seconds since the level was loaded
  Vec3 offset;
};

class AmbientInfinityTest : public AmbientTest,
                            public ::testing::WithParamInterface<PatternCase> {};

TEST_P(AmbientInfinityTest, FollowsTheFigureEightAroundTheStartPosition) {
  SceneObject* o = engine.CreateObject("Eight");
  o->SetLocalPosition({1, 2, 3});
  o->AddComponent<InfinityPattern>();
  // The pattern takes its centre from where the object stands at start-up, so the object has to be
  // placed before this step.
  engine.Step(0);  // start-up and the first frame at t = 0
  ExpectNear(o->LocalPosition(), {1, 2, 3}, 0);
  // Steps under the longest frame the game clock takes.
  for (int i = 0; i < 8; ++i) engine.Step(GetParam().t / 8);
  ExpectNear(o->LocalPosition(), Vec3(1, 2, 3) + GetParam().offset, 1e-4f);
}

constexpr float kPi = 3.14159265f;
// The expected points fit x = 3 * sin(2.5 t) and y = -sin(5 t). At t = pi/10 that gives 3 *
// sin(pi/4) and -1. One whole eight takes 4 * pi/5, about 2.5 s.
INSTANTIATE_TEST_SUITE_P(
    AmbientTimes, AmbientInfinityTest,
    ::testing::Values(PatternCase{kPi / 5, {3, 0, 0}},                        // right end
                      PatternCase{kPi / 10, {3 * std::sin(kPi / 4), -1, 0}},  // lower lobe
                      PatternCase{2 * kPi / 5, {0, 0, 0}},                    // centre again
                      PatternCase{3 * kPi / 5, {-3, 0, 0}}));                 // left end

// The trail's time of 2 is set while the object is still inactive, so it is the value the pattern
// finds at the first enabling and has to give back.
class AmbientTrailClearTest : public AmbientTest {
 protected:
  void SetUp() override {
    AmbientTest::SetUp();
    object = engine.CreateObject("Eight");
    object->SetActive(false);
    trail = object->AddComponent<Trail>();
    trail->time = 2;
    pattern = object->AddComponent<InfinityPattern>();
    pattern->_trail = trail;
    engine.GetTime().timeScale = 0;  // the wait is on unscaled time
  }
  SceneObject* object = nullptr;
  Trail* trail = nullptr;
  InfinityPattern* pattern = nullptr;
};

// The time of -1 marks the trail as cleared. It still holds after 0.05 s and is gone after 0.11 s,
// on either side of the 0.1 s wait.
TEST_F(AmbientTrailClearTest, EnablingDropsTheTrailFor100msOfUnscaledTime) {
  object->SetActive(true);
  EXPECT_EQ(trail->time, -1);
  engine.Step(0.05f);
  EXPECT_EQ(trail->time, -1);
  engine.Step(0.06f);
  EXPECT_EQ(trail->time, 2);
}

// At the second enabling the trail's time is still -1 from the first. Saving that as the time to
// restore would leave the trail cleared for good, so the 2 must outlive the interruption.
TEST_F(AmbientTrailClearTest, DisablingWhileClearedDoesNotLoseTheTrailTime) {
  object->SetActive(true);
  engine.Step(0.05f);
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_EQ(trail->time, -1);
  engine.Step(0.11f);
  EXPECT_EQ(trail->time, 2);
}

// --- water pipe ---

class AmbientWaterTest : public AmbientTest {
 protected:
  void SetUp() override {
    AmbientTest::SetUp();
    SceneObject* water = engine.CreateObject("Water");
    renderer = water->AddComponent<MeshRenderer>();
    pipe = engine.CreateObject("Pipe");
    auto* feed = engine.CreateObject("Feed")->AddComponent<VFXWaterPipe>();
    feed->_water = water;
    feed->_pipe = pipe;
    // Lets the feed see the pipe at the origin once, so that a later SetPosition counts as a
    // movement.
    engine.Step(kFrame);
  }
  Material& WaterMaterial() { return renderer->material(); }
  MeshRenderer* renderer = nullptr;
  SceneObject* pipe = nullptr;
};

struct PipeCase {
  Vec3 position;
  float cu, cv;
};

class AmbientWaterPipeTest : public AmbientWaterTest,
                             public ::testing::WithParamInterface<PipeCase> {};

TEST_P(AmbientWaterPipeTest, AMovedPipeSetsTheWaterCoordinates) {
  pipe->SetPosition(GetParam().position);
  engine.Step(kFrame);
  EXPECT_FLOAT_EQ(WaterMaterial().GetFloat("_CU"), GetParam().cu);
  EXPECT_FLOAT_EQ(WaterMaterial().GetFloat("_CV"), GetParam().cv);
}

// The cases fit _CU = (5 - x) / 10 and _CV = (5 - z) / 10, so an x of 2.5 gives 0.25 and a z of 0
// gives 0.5. The height plays no part, as the 7 in the second case shows.
INSTANTIATE_TEST_SUITE_P(AmbientPipes, AmbientWaterPipeTest,
                         ::testing::Values(PipeCase{{5, 0, -5}, 0, 1}, PipeCase{{-5, 7, 5}, 1, 0},
                                           PipeCase{{2.5f, 0, 0}, 0.25f, 0.5f}));

// The first frame does not count as a movement either: the material has no such values until the
// pipe leaves its place.
TEST_F(AmbientWaterTest, APipeThatNeverMovesNeverWrites) {
  Run(0.5f);
  EXPECT_FALSE(WaterMaterial().HasFloat("_CU"));
  EXPECT_FALSE(WaterMaterial().HasFloat("_CV"));
}

TEST_F(AmbientWaterTest, OnlyFramesWithMovementWrite) {
  pipe->SetPosition({1, 0, 1});
  engine.Step(kFrame);
  // The pipe's x of 1 stands for 0.4, so another write would replace the 42 even though the pipe
  // is at rest.
  WaterMaterial().SetFloat("_CU", 42);  // a write from now on would show
  Run(0.25f);
  EXPECT_EQ(WaterMaterial().GetFloat("_CU"), 42);
}

// --- grey-scale pass ---

TEST_F(AmbientTest, GrayScaleAddsItsPassToTheCameraWhileEnabled) {
  SceneObject* o = engine.CreateObject("Camera");
  Camera* camera = o->AddComponent<Camera>();
  auto* gray = o->AddComponent<GrayScalePost>();
  engine.Step(kFrame);
  Material* pass = gray->PassMaterial();
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->shader, "Hidden/Grayscale");
  ASSERT_EQ(camera->postProcess.size(), 1u);
  EXPECT_EQ(camera->postProcess[0].Get(), pass);

  // The pass leaves the camera's list as the component is disabled, with no step needed. The count
  // of 1 after enabling again shows that it is not added twice.
  gray->SetEnabled(false);
  EXPECT_TRUE(camera->postProcess.empty());
  gray->SetEnabled(true);
  ASSERT_EQ(camera->postProcess.size(), 1u);
  EXPECT_EQ(camera->postProcess[0].Get(), pass);  // the same material all its life
}

// --- hand IK ---

class AmbientHandIKTest : public AmbientTest {
 protected:
  void SetUp() override {
    AmbientTest::SetUp();
    SceneObject* character = engine.CreateObject("Character");
    animator = character->AddComponent<Animator>();
    // The hand goals are read from the animator's IK pass, which this switches on.
    animator->ikPass = true;
    ik = character->AddComponent<CharacterIK>();
    ik->_animator = animator;
    left = engine.CreateObject("Left");
    left->SetPosition({-1, 1, 0.5f});
    left->SetEulerAngles({0, 90, 0});
    right = engine.CreateObject("Right");
    right->SetPosition({1, 1, 0.5f});
    ik->leftHandTarget = left;
    ik->rightHandTarget = right;
  }
  // The blend is kept in an animator parameter, so a test can set its starting point by writing
  // that parameter.
  float Weight() const { return animator->GetFloat(CharacterIK::KEY_IK_WEIGHT_HANDS); }
  // Both hands share one weight, applied to position and rotation alike.
  void ExpectGoalWeights(float w, float eps) {
    for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
      EXPECT_NEAR(animator->GetIKPositionWeight(g), w, eps);
      EXPECT_NEAR(animator->GetIKRotationWeight(g), w, eps);
    }
  }
  Animator* animator = nullptr;
  CharacterIK* ik = nullptr;
  SceneObject* left = nullptr;
  SceneObject* right = nullptr;
};

// Starts from full weight, so reaching 0 takes a real fade and not just a value left at its
// default.
TEST_F(AmbientHandIKTest, InactiveHandsSettleAtZeroWeight) {
  animator->SetFloat(CharacterIK::KEY_IK_WEIGHT_HANDS, 1);
  Run(5);
  EXPECT_NEAR(Weight(), 0, 1e-3f);
  ExpectGoalWeights(0, 1e-3f);
  EXPECT_FLOAT_EQ(ik->_speed, 0.5f);
}

// The blend closes in on 1 gradually, hence the long run and the tolerance on the weight. The
// goals' positions must match the targets much more closely, since they are not blended
// themselves.
TEST_F(AmbientHandIKTest, ActiveHandsBlendOntoTheTargets) {
  ik->ikActive = true;
  Run(10);
  EXPECT_NEAR(Weight(), 1, 1e-3f);
  ExpectGoalWeights(1, 1e-3f);
  ExpectNear(animator->GetIKPosition(AvatarIKGoal::LeftHand), left->Position(), 1e-6f);
  ExpectNear(animator->GetIKPosition(AvatarIKGoal::RightHand), right->Position(), 1e-6f);
  Quat q = animator->GetIKRotation(AvatarIKGoal::LeftHand);
  EXPECT_NEAR(std::abs(glm::dot(q, left->Rotation())), 1, 1e-5f);
}

TEST_F(AmbientHandIKTest, TheBlendComesInSlowerThanItGoesOut) {
  ik->ikActive = true;
  Run(0.5f);
  float cameIn = Weight();
  // Puts the weight at 1 so that the way out is measured over its full range, as the way in was
  // measured from 0. Both last 0.5 s, which makes the two distances comparable.
  animator->SetFloat(CharacterIK::KEY_IK_WEIGHT_HANDS, 1);
  ik->ikActive = false;
  Run(0.5f);
  float wentOut = 1 - Weight();
  EXPECT_GT(cameIn, 0.05f);
  EXPECT_GT(wentOut, cameIn * 1.5f);
}

// The reference is cleared while the animator itself stays on the object, so its parameter and
// goal weights can still be read. They must be exactly 0, with no tolerance.
TEST_F(AmbientHandIKTest, WithoutAnAnimatorNothingHappens) {
  ik->_animator.Reset();
  ik->ikActive = true;
  Run(1);
  EXPECT_EQ(Weight(), 0);
  ExpectGoalWeights(0, 0);
}

}  // namespace
