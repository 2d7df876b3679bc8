#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "engine/scene/Engine.h"
#include "presentation/CameraFollow.h"
#include "presentation/FaceTowardsCamera.h"

using namespace platform;
using Zundral::CameraFollow;
using Zundral::FaceTowardsCamera;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraFollowTest : public ::testing::Test {
 protected:
  CameraFollowTest() {
    target->SetPosition({1, 0, 2});
    rig->SetPosition({1, 5, -6});
    follow = rig->AddComponent<CameraFollow>();
    follow->follow = true;
    follow->followTarget = target;
    follow->SetFollowRatios({1, 1, 1});
  }
  // Must stay above the objects: members initialise in declaration order, and both initialisers
  // below call the engine.
  Engine engine;
  SceneObject* target = engine.CreateObject("target");
  SceneObject* rig = engine.CreateObject("rig");
  CameraFollow* follow;
};

TEST_F(CameraFollowTest, RatiosOfOneKeepTheStartOffset) {
  engine.Step(0.01f);
  target->SetPosition({4, 1, 30});
  engine.Step(0.01f);
  ExpectNear(rig->Position(), Vec3(4, 6, 22));
}

TEST_F(CameraFollowTest, RatioScalesTheWholeCoordinateOffsetIncluded) {
  follow->SetFollowRatios({1, 0, 0.5f});
  engine.Step(0.01f);
  target->SetPosition({2, 3, 10});
  engine.Step(0.01f);
  // offset (0, 5, -8): y is held at 0, z is (10 - 8) * 0.5.
  ExpectNear(rig->Position(), Vec3(2, 0, 1));
}

TEST_F(CameraFollowTest, SmoothingLandsInOneStepOrNeverMoves) {
  follow->_useLerp = true;
  follow->_lerpSpeed = 1000;  // speed x frame time >= 1
  engine.Step(0.01f);
  target->SetPosition({0, 0, 12});
  engine.Step(0.01f);
  ExpectNear(rig->Position(), Vec3(0, 5, 4));
  // A speed of 0 gives a blend factor of 0, so the rig stays put although the target is now far
  // away.
  follow->_lerpSpeed = 0;
  target->SetPosition({50, 0, 50});
  engine.Step(0.01f);
  ExpectNear(rig->Position(), Vec3(0, 5, 4));
}

TEST_F(CameraFollowTest, PhysicsTickMovesOnlyOnPhysicsSteps) {
  follow->_loopType = CameraFollow::LoopType::PhysicsStep;
  engine.Step(0.005f);
  target->SetPosition({0, 0, 12});
  engine.Step(0.005f);  // no physics step yet (0.01 of 0.02)
  ExpectNear(rig->Position(), Vec3(1, 5, -6));
  engine.Step(0.012f);  // crosses 0.02
  ExpectNear(rig->Position(), Vec3(0, 5, 4));
}

// The first step leaves the rig at its start, since the target has not moved, so the expected
// position is the fixture's own.
TEST_F(CameraFollowTest, TurningFollowOffFreezesTheRig) {
  engine.Step(0.01f);
  follow->follow = false;
  target->SetPosition({9, 9, 9});
  engine.Step(0.01f);
  ExpectNear(rig->Position(), Vec3(1, 5, -6));
}

TEST(FaceTowardsCameraTest, RootRotationIsCancelledAxisSwapped) {
  Engine engine;
  SceneObject* root = engine.CreateObject("root");
  root->SetLocalEulerAngles({10, 20, 30});
  SceneObject* obj = engine.CreateObject("label");
  auto* face = obj->AddComponent<FaceTowardsCamera>();
  face->_rootTransform = root;
  SceneObject* camObj = engine.CreateObject("cam");
  camObj->tag = "MainCamera";
  camObj->AddComponent<Camera>();
  camObj->SetPosition({100, 100, 100});  // ignored while a root is set
  engine.Step(0.01f);
  // The root's (10, 20, 30) comes back negated with x and z exchanged.
  Quat expected = EulerToQuat({-30, -20, -10});
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_GT(std::abs(glm::dot(obj->LocalRotation(), expected)), 0.99999f);
}

TEST(FaceTowardsCameraTest, BillboardLooksAlongTheLineOfSight) {
  Engine engine;
  SceneObject* camObj = engine.CreateObject("cam");
  camObj->tag = "MainCamera";
  camObj->AddComponent<Camera>();
  camObj->SetPosition({0, 0, -10});
  SceneObject* obj = engine.CreateObject("label");
  obj->SetPosition({10, 0, 0});
  obj->AddComponent<FaceTowardsCamera>();
  engine.Step(0.01f);
  // Object minus camera is (10, 0, 0) - (0, 0, -10) = (10, 0, 10), so forward points away from the
  // camera.
  ExpectNear(obj->Forward(), glm::normalize(Vec3(10, 0, 10)));
}

// Out of the view a billboard keeps its rotation; it must face the camera again by the time the
// camera turns to it, and small moves of the camera that it does not follow one by one must
// never add up to a visible error.
TEST(FaceTowardsCameraTest, BillboardFacesAgainAfterTheCameraTurnsOrCreeps) {
  Engine engine;
  SceneObject* camObj = engine.CreateObject("cam");
  camObj->tag = "MainCamera";
  camObj->AddComponent<Camera>();
  SceneObject* obj = engine.CreateObject("label");
  obj->SetPosition({0, 0, -60});  // behind the camera, which looks along +Z
  obj->AddComponent<FaceTowardsCamera>();
  engine.Step(0.01f);
  camObj->SetPosition({3, 0, 0});
  engine.Step(0.01f);
  camObj->SetLocalEulerAngles({0, 180, 0});
  engine.Step(0.01f);
  ExpectNear(obj->Forward(), glm::normalize(obj->Position() - camObj->Position()));
  // Creeping sideways by a hundredth of a degree of sight a frame, for three degrees.
  for (int i = 0; i < 300; ++i) {
    camObj->SetPosition(camObj->Position() + Vec3(0.0105f, 0, 0));
    engine.Step(0.01f);
  }
  const Vec3 sight = glm::normalize(obj->Position() - camObj->Position());
  EXPECT_GT(glm::dot(obj->Forward(), sight), std::cos(glm::radians(0.3f)));
}

}  // namespace
