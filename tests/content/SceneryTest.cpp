// The two worlds beside the road, as the real game scene builds them: the scenery stands clear
// of the road, of every gate's slide and of the view of the gates ahead; each side has its own
// props; the runner carries golden motes in heaven and rising embers in hell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "content/Ambient.h"
#include "content/RoadLayout.h"
#include "content/Scenery.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/graphics/Renderer.h"
#include "render/MeshLibrary.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

using Zundral::content::IsHellProp;
using Zundral::content::PlanScenery;
using Zundral::content::PropSpot;
using Zundral::content::RoadShape;

// The eight corners of a mesh part's box, in world space.
std::vector<Vec3> Corners(const MeshRenderer& r) {
  const Mat4 m = r.Object().LocalToWorldMatrix();
  Vec3 half(0.5f, soulroad::render::MeshHalfHeight(r.mesh), 0.5f);
  std::vector<Vec3> out;
  for (int i = 0; i < 8; ++i)
    out.emplace_back(m * Vec4((i & 1 ? 1 : -1) * half.x, (i & 2 ? 1 : -1) * half.y,
                              (i & 4 ? 1 : -1) * half.z, 1));
  return out;
}

// Whether the segment a-b passes through a part's box (the slab test in the part's own frame).
bool Crosses(const MeshRenderer& r, Vec3 a, Vec3 b) {
  const Mat4 toLocal = glm::inverse(r.Object().LocalToWorldMatrix());
  Vec3 p(toLocal * Vec4(a, 1)), q(toLocal * Vec4(b, 1));
  Vec3 half(0.5f, soulroad::render::MeshHalfHeight(r.mesh), 0.5f);
  float enter = 0, leave = 1;
  for (int i = 0; i < 3; ++i) {
    float d = q[i] - p[i];
    if (std::abs(d) < 1e-7f) {
      if (std::abs(p[i]) > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - p[i]) / d, t1 = (half[i] - p[i]) / d;
    enter = std::max(enter, std::min(t0, t1));
    leave = std::min(leave, std::max(t0, t1));
  }
  return enter <= leave;
}

class SceneryTest : public PlayedScene {
 protected:
  std::vector<MeshRenderer*> Props() {
    SceneObject* road = E().FindObject("Road");
    SceneObject* scenery = road ? road->Find("Scenery") : nullptr;
    std::vector<MeshRenderer*> out;
    if (scenery) scenery->GetComponentsInChildren(out, true);
    return out;
  }
  // How far from the road's centre line a gate pair's frames and panes reach at either end of
  // its slide.
  float GateReach(const Gate_Set& set) {
    const SceneObject& root = set.Object();
    const float slideNow = set._model->LocalPosition().x;
    std::vector<MeshRenderer*> parts;
    set._model->GetComponentsInChildren(parts, true);
    float reach = 0;
    for (MeshRenderer* part : parts)
      for (Vec3 c : Corners(*part))
        reach = std::max(reach, std::abs(root.InverseTransformPoint(c).x - slideNow));
    return reach + set.gateMoveValue + std::abs(set._startXpos);
  }
  // Ground distance from the road's centre line.
  float FromCentreLine(Vec3 p) {
    Vec3 on = Road().PositionAt(Road().NearestDistance(p));
    return glm::length(Vec2(p.x - on.x, p.z - on.z));
  }
};

TEST_F(SceneryTest, PropsKeepClearOfTheRoadAndOfEveryGatesSlideAndDoNothingPerFrame) {
  Start();
  Run(0.5f);
  float reach = RoadShape::kWidth * 0.5f;
  std::vector<Gate_Set*> sets = All<Gate_Set>();
  ASSERT_GE(sets.size(), 6u);
  for (Gate_Set* set : sets) reach = std::max(reach, GateReach(*set));
  std::vector<MeshRenderer*> props = Props();
  ASSERT_GE(props.size(), 100u);
  for (MeshRenderer* p : props) {
    for (Vec3 c : Corners(*p))
      ASSERT_GT(FromCentreLine(c), reach) << p->Object().name << " at " << c.x << ", " << c.z;
    // Still parts only: nothing of the scenery runs in a frame.
    for (const auto& component : p->Object().Components())
      EXPECT_TRUE(component.get() == p) << p->Object().name << " carries a behaviour";
  }
}

TEST_F(SceneryTest, NoPropStandsBetweenTheCameraAndTheGatesAhead) {
  Start();
  Run(0.5f);
  std::vector<MeshRenderer*> props = Props();
  std::vector<Gate_Set*> sets = All<Gate_Set>();
  ASSERT_GE(sets.size(), 6u);
  int looks = 0;
  for (Gate_Set* set : sets) {
    const float at = DistanceOf(set->Object().Position());
    SCOPED_TRACE(set->Object().name + " at " + std::to_string(at));
    GoTo(at - 40);
    Run(0.3f);
    Hold();
    // Walking up to it in the long view: the middle of both panes is in sight all the way.
    for (int frame = 0; frame < 600 && DistanceOf(Player().Object().Position()) < at - 8; ++frame) {
      Frames(1);
      if (frame < 30 || frame % 3) continue;  // once the camera settled, every third frame
      ++looks;
      Vec3 eye = Camera::Main(E())->Object().Position();
      for (SceneObject* gate : {set->_positiveGate.Get(), set->_negativeGate.Get()}) {
        Vec3 pane = gate->Position() + Vec3(0, 1.8f, 0);
        for (MeshRenderer* p : props)
          ASSERT_FALSE(Crosses(*p, eye, pane)) << p->Object().name << " hides " << gate->name;
      }
    }
    Release();
    Run(0.2f);
  }
  EXPECT_GT(looks, 100);
}

TEST_F(SceneryTest, EachSideHasItsOwnVarietyOfPropsAlongTheWholeLap) {
  Start();
  std::vector<PropSpot> spots = PlanScenery(Road(), Zundral::content::AmbientFootprints());
  std::set<Zundral::content::PropKind> heaven, hell;
  for (const PropSpot& s : spots) {
    EXPECT_EQ(IsHellProp(s.kind), s.position.x > RoadShape::kSideX);
    (IsHellProp(s.kind) ? hell : heaven).insert(s.kind);
  }
  EXPECT_GE(heaven.size(), 4u);
  EXPECT_GE(hell.size(), 4u);
  // The same road lays out the same scenery.
  std::vector<PropSpot> again = PlanScenery(Road(), Zundral::content::AmbientFootprints());
  ASSERT_EQ(again.size(), spots.size());
  for (size_t i = 0; i < spots.size(); ++i) EXPECT_EQ(again[i].position, spots[i].position);
  // No bare stretch: props in sight of every part of the lap, on both sides of the road.
  for (float d = 0; d < RoadLength(); d += 20) {
    Vec3 p = Road().PositionAt(d);
    Vec3 right = glm::cross(kUp, Road().TangentAt(d));
    int left = 0, rightSide = 0;
    for (const PropSpot& s : spots)
      if (glm::length(s.position - p) < 45)
        (glm::dot(s.position - p, right) > 0 ? rightSide : left)++;
    EXPECT_GT(left, 0) << "nothing left of the road at " << d;
    EXPECT_GT(rightSide, 0) << "nothing right of the road at " << d;
  }
  // The built props look different on the two sides: no shape in one colour shows on both.
  std::set<std::tuple<int, int, int, int>> heavenLooks, hellLooks;
  for (MeshRenderer* p : Props()) {
    const Vec4& c = p->material().color;
    auto look = std::make_tuple(static_cast<int>(p->mesh), static_cast<int>(c.r * 255),
                                static_cast<int>(c.g * 255), static_cast<int>(c.b * 255));
    (p->Object().Position().x > RoadShape::kSideX ? hellLooks : heavenLooks).insert(look);
  }
  EXPECT_GE(heavenLooks.size(), 6u);
  EXPECT_GE(hellLooks.size(), 6u);
  for (const auto& look : heavenLooks) EXPECT_EQ(hellLooks.count(look), 0u);
}

TEST_F(SceneryTest, MotesDriftAroundTheRunnerInHeavenAndEmbersRiseInHell) {
  Start();
  Hold();
  Run(3);
  auto effect = [&](const char* name) -> ParticleEffect* {
    for (ParticleEffect* p : All<ParticleEffect>())
      if (p->Object().name == name) return p;
    return nullptr;
  };
  ParticleEffect* motes = effect("HeavenMotes");
  ParticleEffect* embers = effect("HellEmbers");
  ASSERT_TRUE(motes && embers);
  EXPECT_TRUE(Shown("HeavenMotes"));
  EXPECT_FALSE(Shown("HellEmbers"));
  ASSERT_GT(motes->ParticleCount(), 40);
  EXPECT_EQ(embers->ParticleCount(), 0);
  Vec3 runner = Player().Object().Position();
  for (const auto& p : motes->Particles()) EXPECT_LT(glm::length(p.position - runner), 40);

  // Over the border the embers take over, and the motes die out.
  float hell = DistanceOf(Vec3(RoadShape::kHellX, 0, RoadShape::kLength * 0.5f));
  GoTo(hell);
  Run(5);
  EXPECT_TRUE(Shown("HellEmbers"));
  EXPECT_FALSE(Shown("HeavenMotes"));
  EXPECT_EQ(motes->ParticleCount(), 0);
  ASSERT_GT(embers->ParticleCount(), 40);
  float rising = 0;
  for (const auto& p : embers->Particles()) rising += p.velocity.y;
  EXPECT_GT(rising / static_cast<float>(embers->ParticleCount()), 0.3f);
  runner = Player().Object().Position();
  for (const auto& p : embers->Particles()) EXPECT_LT(glm::length(p.position - runner), 40);
}

}  // namespace
}  // namespace scene
