/*
 * Checks the rotation conventions, the way placements combine through parents, and the layer
 * lookup. The scene tests build small trees in an engine of their own, change local or world
 * placement, and compare what the objects report with values worked out by hand or from the local
 * matrices. Two table-driven tests run their changes in sequence on one tree, so each case starts
 * from what the earlier ones left. They cover kept world results, which must never be stale, and
 * the world stamp, which must change only on a real move.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Layers.h"
#include "engine/scene/Engine.h"

using namespace platform;

namespace {

// Compares each component within eps, as rotations through sines and cosines rarely land on exact
// values.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerRoundTripsAndReadsBackInRange) {
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},     {{10, 20, 30}, {10, 20, 30}},    {{0, -90, 0}, {0, 270, 0}},
      {{-30, 0, 0}, {330, 0, 0}}, {{0, 0, -359.5f}, {0, 0, 0.5f}}, {{45, 400, 0}, {45, 40, 0}},
  };
  // Angles come back within 0 to 360 degrees: -90 reads as 270, and 400 as 40.
  for (auto& c : cases) ExpectNear(QuatToEuler(EulerToQuat(c.in)), c.out, 2e-3f);
}

TEST(MathTest, EulerOrderIsZThenXThenY) {
  // Roll first: right turns up, and the yaw that follows leaves up alone. Yaw first would
  // have sent right to -Z instead.
  ExpectNear(EulerToQuat({0, 90, 90}) * kRight, kUp);
  // ...and yaw 90 turns forward to the right (Y up, Z forward, X right).
  ExpectNear(EulerToQuat({0, 90, 0}) * kForward, kRight);
  ExpectNear(EulerToQuat({90, 0, 0}) * kForward, Vec3(0, -1, 0));
}

TEST(MathTest, LookRotationFacesTheDirection) {
  ExpectNear(LookRotation({1, 0, 0}) * kForward, kRight);
  ExpectNear(LookRotation({0, 0, -1}) * kForward, {0, 0, -1});
  // Looking straight up is parallel to the usual up vector, so their cross product gives no
  // sideways axis and the code needs another way to choose one.
  ExpectNear(LookRotation({0, 1, 0}) * kForward, kUp);  // degenerate up still works
}

TEST(SceneGraphTest, WorldPlacementComposesThroughParents) {
  Engine e;
  SceneObject* parent = e.CreateObject("parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalEulerAngles({0, 90, 0});
  parent->SetLocalScale(Vec3(2));
  SceneObject* child = e.CreateObject("child", parent);
  child->SetLocalPosition({0, 0, 1});
  // The parent's scale makes the child's (0,0,1) into (0,0,2), yaw 90 turns that to (2,0,0), and
  // the parent's position brings it to (12,0,0).
  ExpectNear(child->Position(), {12, 0, 0});
  ExpectNear(child->EulerAngles(), {0, 90, 0});
  child->SetPosition({10, 4, 0});
  // The way back: (10,4,0) less the parent's position is (0,4,0). The yaw leaves it alone and the
  // scale halves it to (0,2,0).
  ExpectNear(child->LocalPosition(), {0, 2, 0});
}

TEST(SceneGraphTest, ReparentingKeepsWorldOrLocalPlacement) {
  Engine e;
  SceneObject* a = e.CreateObject("a");
  a->SetLocalPosition({5, 0, 0});
  a->SetLocalEulerAngles({0, 0, 90});
  SceneObject* obj = e.CreateObject("obj");
  obj->SetLocalPosition({1, 2, 3});

  // With true the object stays where it is in the world, so its local placement has to be worked
  // out anew from the new parent.
  obj->SetParent(a, true);
  ExpectNear(obj->Position(), {1, 2, 3});
  ExpectNear(obj->EulerAngles(), {0, 0, 0});

  // With false the local numbers are kept and the object may jump in the world.
  obj->SetParent(nullptr, false);
  obj->SetLocalPosition({1, 2, 3});
  obj->SetParent(a, false);
  ExpectNear(obj->LocalPosition(), {1, 2, 3});
  ExpectNear(obj->Position(), {5 - 2, 1, 3});  // (1,2) rolled 90 about Z is (-2,1)
  EXPECT_EQ(obj->Parent(), a);
  EXPECT_EQ(a->ChildCount(), 1);
}

// World answers are kept between reads: each change anywhere up the chain must show in the next.
TEST(SceneGraphTest, KeptWorldAnswersFollowEveryChangeUpTheChain) {
  Engine e;
  SceneObject* top = e.CreateObject("top");
  SceneObject* mid = e.CreateObject("mid", top);
  SceneObject* leaf = e.CreateObject("leaf", mid);
  SceneObject* other = e.CreateObject("other");
  other->SetLocalPosition({0, 7, 0});
  leaf->SetLocalPosition({1, 2, 3});
  struct Case {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"top moves",
       [&] {
         top->SetLocalPosition({4, 0, 0});
       }},
      {"mid turns",
       [&] {
         mid->SetLocalEulerAngles({0, 90, 0});
       }},
      {"top scales", [&] { top->SetLocalScale(Vec3(2)); }},
      {"leaf moves in world",
       [&] {
         leaf->SetPosition({3, 3, 3});
       }},
      {"mid changes parent", [&] { mid->SetParent(other, false); }},
      {"leaf turns",
       [&] {
         leaf->SetRotation(EulerToQuat({0, 45, 0}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)leaf->Position();  // read before, so a stale answer would be kept
    (void)mid->InverseTransformPoint(Vec3(0));
    c.change();
    // Works out the expected result afresh from local matrices. Two levels are enough, because
    // mid's parent is either top or other and neither has a parent.
    const Mat4 parentWorld = mid->Parent()->LocalMatrix() * mid->LocalMatrix();
    ExpectNear(leaf->Position(), Vec3(parentWorld * Vec4(leaf->LocalPosition(), 1)));
    ExpectNear(mid->InverseTransformPoint(leaf->Position()), leaf->LocalPosition());
  }
}

// Setting a placement part to the value it has is no move; any other value, even one that only
// differs in the sign of a zero, is.
TEST(SceneGraphTest, OnlyAChangedPlacementCountsAsAMove) {
  Engine e;
  SceneObject* parent = e.CreateObject("parent");
  // The parent is only shifted, and by whole numbers, so a trip from world to local position need
  // not lose anything to rounding.
  parent->SetLocalPosition({1, 2, 3});
  SceneObject* o = e.CreateObject("o", parent);
  o->SetLocalPosition({0, 1, 0});
  o->SetLocalEulerAngles({0, 30, 0});
  o->SetLocalScale(Vec3(2));
  struct Case {
    const char* what;
    std::function<void()> set;
    bool moves;
  } cases[] = {
      {"same local position",
       [&] {
         o->SetLocalPosition({0, 1, 0});
       },
       false},
      {"same world position", [&] { o->SetPosition(o->Position()); }, false},
      {"same local rotation",
       [&] {
         o->SetLocalEulerAngles({0, 30, 0});
       },
       false},
      {"same scale", [&] { o->SetLocalScale(Vec3(2)); }, false},
      {"zero turned to minus zero",
       [&] {
         // -0.0f == 0.0f is true, so a plain comparison of floats would miss this change.
         o->SetLocalPosition({-0.0f, 1, 0});
       },
       true},
      {"new position",
       [&] {
         o->SetLocalPosition({0, 1, 5});
       },
       true},
      {"new rotation",
       [&] {
         o->SetLocalEulerAngles({0, 60, 0});
       },
       true},
      {"new scale", [&] { o->SetLocalScale(Vec3(3)); }, true},
      {"parent moves",
       [&] {
         // The object's own local values stay the same here, yet its stamp must change because its
         // world position does.
         parent->SetLocalPosition({4, 2, 3});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t before = o->WorldStamp();
    c.set();
    EXPECT_EQ(o->WorldStamp() != before, c.moves);
  }
}

TEST(SceneGraphTest, LayersHaveNamesAndUiExists) {
  EXPECT_EQ(Layers::NameToLayer("UI"), 5);
  EXPECT_EQ(Layers::LayerToName(0), "Default");
  EXPECT_EQ(Layers::NameToLayer("NoSuchLayer"), -1);
  // Each layer sets the bit of its own number: Default is 0 and gives 1, UI is 5 and gives 32.
  EXPECT_EQ(Layers::GetMask({"Default", "UI"}), 1 | 32);
}

}  // namespace
