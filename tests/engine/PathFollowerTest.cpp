/*
 * Exercises spline paths addressed by distance, and the followers that carry scene objects along
 * them. Each test lays a path on the fixture's one path object, then either queries it directly or
 * attaches a runner, steps the engine and compares the runner's place with the path's own answer.
 * Changed points are taken in by a Rebuild before the next query, while moves of the path object
 * need none.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/motion/PathFollower.h"
#include "engine/motion/SplinePath.h"
#include "engine/scene/Engine.h"

using namespace platform;

namespace {

// Compares axis by axis, so a point may be off by eps on each axis, up to about 1.7 eps in a
// straight line.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class PathTest : public ::testing::Test {
 protected:
  Engine engine;
  // Created from `engine`, so it must stay declared after it: members initialise in declaration
  // order.
  SceneObject* pathObject = engine.CreateObject("path");

  SplinePath* MakePath(std::vector<Vec3> points, bool closed) {
    auto* p = pathObject->AddComponent<SplinePath>();
    p->points = std::move(points);
    p->closed = closed;
    // Comes after both fields are set, so the curve is built from the new points and the new
    // closed flag.
    p->Rebuild();
    return p;
  }
  // A ring of `n` points of radius `r` round the path object's origin, counter-clockwise from +x.
  SplinePath* MakeRing(int n = 16, float r = 10) {
    std::vector<Vec3> pts;
    for (int i = 0; i < n; ++i) {
      // With n = 16 and r = 10, i = 4 gives a quarter turn and the point (0, 0, 10). The loop
      // stops short of a full turn because the closed path itself joins the last point to the
      // first.
      float a = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(n);
      pts.push_back({r * std::cos(a), 0, r * std::sin(a)});
    }
    return MakePath(pts, true);
  }
  PathFollower* MakeFollower(SplinePath* path) {
    SceneObject* obj = engine.CreateObject("runner");
    auto* f = obj->AddComponent<PathFollower>();
    f->path = path;
    return f;
  }
};

TEST_F(PathTest, DistanceIsWorldUnitsAlongTheCurve) {
  // Uneven spacing on a line: the curve must neither overshoot nor speed up between points.
  pathObject->SetPosition({0, 0, 3});
  // Scale 2 stretches the local end x = 6 to world x = 12, hence the length of 12.
  pathObject->SetLocalScale(Vec3(2));
  SplinePath* path = MakePath({{0, 0, 0}, {0.5f, 0, 0}, {5, 0, 0}, {6, 0, 0}}, false);
  EXPECT_NEAR(path->Length(), 12, 1e-3f);
  for (float d : {0.0f, 0.4f, 1.0f, 3.3f, 7.5f, 11.9f}) ExpectNear(path->PositionAt(d), {d, 0, 3});
  ExpectNear(path->PositionAt(-4), {0, 0, 3});  // open paths clamp
  ExpectNear(path->PositionAt(40), {12, 0, 3});
  ExpectNear(path->TangentAt(6), {1, 0, 0});
  EXPECT_NEAR(path->NearestDistance({5, 7, 3}), 5, 1e-3f);
}

// One distance asked again after the path moved, turned or was re-laid answers for the path as
// it is now, not as it was when last asked.
TEST_F(PathTest, AnswersFollowThePathAsItIsNow) {
  SplinePath* path = MakePath({{0, 0, 0}, {10, 0, 0}}, false);
  ExpectNear(path->PositionAt(4), {4, 0, 0});
  pathObject->SetPosition({0, 0, 5});
  ExpectNear(path->PositionAt(4), {4, 0, 5});
  pathObject->SetRotation(EulerToQuat({0, -90, 0}));  // +x turns to +z
  // The position set earlier still holds, so 4 units along +z from z = 5 end at z = 9.
  ExpectNear(path->PositionAt(4), {0, 0, 9});
  ExpectNear(path->TangentAt(4), {0, 0, 1});
  // Distance 4 was 0.4 of the old line's length and is 0.8 of this one's. The line is vertical, so
  // the turn about y leaves it in place.
  path->points = {{0, 0, 0}, {0, 5, 0}};  // the same distance lies at another curve parameter
  path->Rebuild();
  ExpectNear(path->PositionAt(4), {0, 4, 5});
}

TEST_F(PathTest, ClosedLoopJoinsSmoothlyAcrossTheSeam) {
  SplinePath* path = MakePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
  const float length = path->Length();
  // Through the corners it bulges out past the square, but stays inside their circle.
  EXPECT_GT(length, 40);
  // The corners lie on a circle of radius sqrt(50), about 7.07, whose circumference is about 44.4;
  // the square's perimeter is 40.
  EXPECT_LT(length, 2 * 3.14159265f * std::sqrt(50.0f));
  ExpectNear(path->PositionAt(0), {0, 0, 0});
  ExpectNear(path->PositionAt(length), {0, 0, 0});
  ExpectNear(path->PositionAt(-1), path->PositionAt(length - 1));
  ExpectNear(path->PositionAt(3 * length + 2), path->PositionAt(2));
  // The two points are 0.02 apart along the curve across the seam, which leaves 0.001 for
  // rounding.
  EXPECT_LT(glm::length(path->PositionAt(length - 0.01f) - path->PositionAt(0.01f)), 0.021f);
  EXPECT_GT(glm::dot(path->TangentAt(length - 0.001f), path->TangentAt(0.001f)), 0.999f);
  // The curve passes through every point.
  for (Vec3 p : path->points) ExpectNear(path->PositionAt(path->NearestDistance(p)), p, 2e-3f);
}

TEST_F(PathTest, NearestDistanceFindsTheClosestPointEvenNearTheSeam) {
  SplinePath* path = MakeRing();
  for (float degrees : {-3.0f, 0.5f, 40.0f, 181.0f, 359.0f}) {
    SCOPED_TRACE(degrees);
    float a = glm::radians(degrees);
    Vec3 outward(std::cos(a), 0, std::sin(a));
    // Moving the query outward and up does not change which angle of the ring is closest.
    float d = path->NearestDistance(outward * 17.0f + Vec3(0, 2, 0));
    EXPECT_GE(d, 0);
    // Strictly less: on a closed path the seam counts as 0, not as the full length.
    EXPECT_LT(d, path->Length());
    ExpectNear(path->PositionAt(d), outward * 10.0f, 0.05f);
  }
}

TEST_F(PathTest, FollowsForwardAndBackwardAcrossTheSeam) {
  struct Case {
    PathFollower::Direction direction;
    float start;  // distance before the seam (forward) or after it (backward)
    float sign;
  } cases[] = {
      {PathFollower::Direction::Forward, -1.0f, 1},
      {PathFollower::Direction::Backward, 1.0f, -1},
  };
  SplinePath* path = MakeRing();
  const float length = path->Length();
  for (auto& c : cases) {
    SCOPED_TRACE(c.sign);
    PathFollower* f = MakeFollower(path);
    f->direction = c.direction;
    f->followSpeed = 5;
    // Must place the object at once, since `last` is read before the first step and a late
    // placement would show up as a leap.
    f->SetDistance(c.start);
    f->follow = true;
    SceneObject& obj = f->Object();
    Vec3 last = obj.Position();
    for (int i = 0; i < 20; ++i) {
      engine.Step(0.05f);
      float jump = glm::length(obj.Position() - last);
      // Each step covers 5 * 0.05 = 0.25 along the arc; the straight line between its ends is
      // slightly shorter.
      EXPECT_GT(jump, 0.24f);
      EXPECT_LT(jump, 0.2501f);  // no leap at the seam
      last = obj.Position();
      EXPECT_GE(f->Distance(), 0);
      EXPECT_LT(f->Distance(), length);
      // Facing the way it travels.
      Vec3 ahead = path->TangentAt(f->Distance()) * c.sign;
      EXPECT_GT(glm::dot(obj.Forward(), ahead), 0.999f);
    }
    // Travelled is signed and does not wrap: the backward run ends at -5, while its Distance goes
    // from 1 to length - 4.
    EXPECT_NEAR(f->Travelled(), 5 * c.sign, 1e-4);
    EXPECT_NEAR(f->Distance(), path->Wrap(c.start + 5 * c.sign), 1e-3f);
    engine.Destroy(&obj);
  }
}

TEST_F(PathTest, OpenPathStopsAtItsEnd) {
  SplinePath* path = MakePath({{0, 0, 0}, {0, 0, 4}}, false);
  PathFollower* f = MakeFollower(path);
  f->SetDistance(3);
  f->follow = true;
  for (int i = 0; i < 10; ++i) engine.Step(0.1f);
  EXPECT_FLOAT_EQ(f->Distance(), 4);
  // Ten steps at the default speed of 5 would cover 5 units, but only the 1 unit left before the
  // end is counted.
  EXPECT_NEAR(f->Travelled(), 1, 1e-5);
  ExpectNear(f->Object().Position(), {0, 0, 4});
}

TEST_F(PathTest, WithoutTurningTheRotationIsLeftAlone) {
  SplinePath* path = MakeRing();
  PathFollower* f = MakeFollower(path);
  f->turnToDirection = false;
  f->direction = PathFollower::Direction::Backward;
  Quat facing = EulerToQuat({0, 30, 0});
  f->Object().SetRotation(facing);
  f->SetDistance(2);
  f->follow = true;
  for (int i = 0; i < 10; ++i) engine.Step(0.05f);
  EXPECT_NEAR(f->Distance(), path->Wrap(2 - 2.5f), 1e-3f);  // backwards across the seam
  ExpectNear(f->Object().Position(), path->PositionAt(f->Distance()));
  // A quaternion and its negative are the same rotation, so the sign of the dot product is
  // ignored.
  EXPECT_GT(std::abs(glm::dot(f->Object().Rotation(), facing)), 0.99999f);
}

TEST_F(PathTest, StandsStillUntilPlacedAndMovesInScaledTime) {
  SplinePath* path = MakeRing();
  PathFollower* f = MakeFollower(path);
  f->Object().SetPosition({3, 3, 3});
  engine.Step(0.1f);
  ExpectNear(f->Object().Position(), {3, 3, 3});

  f->follow = true;
  engine.GetTime().timeScale = 0;
  engine.Step(0.1f);
  EXPECT_EQ(f->Distance(), 0);
  ExpectNear(f->Object().Position(), path->PositionAt(0));  // placed, not moved
  engine.GetTime().timeScale = 2;
  engine.Step(0.1f);
  // 0.1 s at time scale 2 and speed 5 makes 1 unit.
  EXPECT_NEAR(f->Distance(), 1, 1e-4f);
}

TEST_F(PathTest, AutoStartSnapsToTheNearestPointEachTimeItIsSwitchedOn) {
  SplinePath* path = MakeRing();
  PathFollower* f = MakeFollower(path);
  SceneObject& obj = f->Object();
  obj.SetPosition({0, 0, 12});  // beside the ring's quarter point
  f->autoStartPosition = true;
  engine.Step(0.02f);
  EXPECT_NEAR(f->Distance(), path->Length() / 4, 0.05f);
  ExpectNear(obj.Position(), {0, 0, 10}, 0.05f);
  engine.Step(0.02f);
  ExpectNear(obj.Position(), {0, 0, 10}, 0.05f);  // snapped once, then held

  f->autoStartPosition = false;
  // This step lets the follower see the flag off, so that setting it again counts as a new
  // switch-on.
  engine.Step(0.02f);
  obj.SetPosition({-11, 0, 0});
  f->autoStartPosition = true;
  engine.Step(0.02f);
  EXPECT_NEAR(f->Distance(), path->Length() / 2, 0.05f);

  // Rebuild snaps at once, onto the new shape.
  const Vec3 from = obj.Position();
  path->points = {{-20, 0, -5}, {-20, 0, 5}, {-30, 0, 0}};
  // Called on the follower alone, with neither a path Rebuild nor an engine step, so it has to
  // take in the new points itself.
  f->Rebuild();
  ExpectNear(obj.Position(), path->PositionAt(f->Distance()));
  const float nearest = glm::length(obj.Position() - from);
  // The side at x = -20 is about 10 away from the object near x = -10; the curve bulges past that
  // side, so it comes closer.
  EXPECT_LT(nearest, 10);
  // Samples the whole curve every 0.05 units to confirm that no other point on it lies nearer than
  // the one chosen.
  for (float d = 0; d <= path->Length(); d += 0.05f)
    EXPECT_LE(nearest, glm::length(path->PositionAt(d) - from) + 1e-3f) << d;
}

}  // namespace
