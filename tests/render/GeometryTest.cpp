// The renderer's CPU-side geometry: built-in mesh sizes, interface fills and character poses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/anim/Animator.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/SceneObject.h"
#include "render/CharacterPose.h"
#include "render/MeshLibrary.h"
#include "render/PosedTransforms.h"
#include "render/ShaderProgram.h"
#include "render/UiBatch.h"

using namespace platform;
using namespace soulroad::render;

namespace {

TEST(RenderMeshTest, BuiltInMeshesHaveTheEngineSizesAndFaceOutwards) {
  struct Case {
    MeshKind kind;
    Vec3 min, max;
    bool closed;
  } cases[] = {
      {MeshKind::Cube, Vec3(-0.5f), Vec3(0.5f), true},
      {MeshKind::Sphere, Vec3(-0.5f), Vec3(0.5f), true},
      {MeshKind::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {MeshKind::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {MeshKind::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
      {MeshKind::Plane, {-5, 0, -5}, {5, 0, 5}, false},
      {MeshKind::Puff, Vec3(-0.5f), Vec3(0.5f), true},
      {MeshKind::Rock, Vec3(-0.5f), Vec3(0.5f), true},
      {MeshKind::Spike, Vec3(-0.5f), Vec3(0.5f), true},
      {MeshKind::Torso, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {MeshKind::Limb, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {MeshKind::Cone, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {MeshKind::Ring, {-0.5f, -0.12f, -0.5f}, {0.5f, 0.12f, 0.5f}, true},
  };
  for (const Case& c : cases) {
    MeshData m = BuildMesh(c.kind);
    ASSERT_FALSE(m.indices.empty());
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(lo[i], c.min[i], 1e-4f) << static_cast<int>(c.kind) << " axis " << i;
      EXPECT_NEAR(hi[i], c.max[i], 1e-4f) << static_cast<int>(c.kind) << " axis " << i;
    }
    // Every real triangle winds counter-clockwise seen from the side its normals face: in the
    // engine's left-handed frame the plain cross product of its edges points away from them.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                       &d = m.vertices[m.indices[i + 2]];
      Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(n) < 1e-7f) continue;
      ASSERT_LT(glm::dot(n, a.normal + b.normal + d.normal), 0) << static_cast<int>(c.kind);
    }
    // With windings that agree with the normals, the volume the triangles enclose is positive
    // only when the normals point out of the solid (seen from inside, the same triangles wind
    // the other way round). Counted with the plain cross product, as above, it comes out
    // negative in the left-handed frame.
    float volume = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
      volume -= glm::dot(m.vertices[m.indices[i]].position,
                         glm::cross(m.vertices[m.indices[i + 1]].position,
                                    m.vertices[m.indices[i + 2]].position)) /
                6;
    if (c.closed) {
      const Vec3 box = c.max - c.min;
      EXPECT_GT(volume, 0.1f * box.x * box.y * box.z) << static_cast<int>(c.kind);
    }
  }
}

// Solid meshes are watertight: with vertices at one place taken as one, every edge of a real
// triangle is shared by exactly two of them, running opposite ways, and the enclosed volume
// comes out positive with the engine's winding (so no face is turned inside out). Every mesh,
// coarse or fine, lies within its bounding radius, or culling would cut it off at the screen's
// edge.
TEST(RenderMeshTest, SolidMeshesAreClosedAndEveryMeshLiesWithinItsBound) {
  for (int slot = 0; slot < kMeshSlotCount; ++slot) {
    const MeshKind kind = SlotKind(slot);
    SCOPED_TRACE(slot);
    MeshData m = BuildMesh(kind, slot >= kMeshKindCount);
    for (const MeshVertex& v : m.vertices)
      ASSERT_LE(glm::length(v.position), MeshBoundingRadius(kind) + 1e-4f);
    if (kind == MeshKind::Quad || kind == MeshKind::Plane) continue;  // flat, open by design
    std::map<std::array<long, 3>, int> places;
    auto place = [&](uint16_t index) {
      const Vec3& p = m.vertices[index].position;
      std::array<long, 3> key{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f),
                              std::lround(p.z * 1e4f)};
      return places.emplace(key, static_cast<int>(places.size())).first->second;
    };
    std::map<std::pair<int, int>, int> edges;  // directed edge -> uses
    float volume = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      int a = place(m.indices[i]), b = place(m.indices[i + 1]), c = place(m.indices[i + 2]);
      if (a == b || b == c || c == a) continue;  // collapsed at a pole
      for (auto [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
        ++edges[{from, to}];
      const Vec3 &pa = m.vertices[m.indices[i]].position,
                 &pb = m.vertices[m.indices[i + 1]].position,
                 &pc = m.vertices[m.indices[i + 2]].position;
      volume -= glm::dot(pa, glm::cross(pb, pc)) / 6;  // counter-clockwise in a left-handed frame
    }
    for (const auto& [edge, uses] : edges) {
      ASSERT_EQ(uses, 1) << "edge " << edge.first << "-" << edge.second << " runs twice one way";
      ASSERT_EQ(edges.count({edge.second, edge.first}), 1u)
          << "edge " << edge.first << "-" << edge.second << " has no neighbour";
    }
    EXPECT_GT(volume, 0.01f);
  }
}

TEST(RenderShaderTest, DesktopGlGetsItsOwnVersionLineAndNothingElseChanges) {
  const char* source = "#version 300 es\nprecision highp float;\nvoid main() {}\n";
  EXPECT_EQ(AdaptShaderSource(source), source);
  SetGlslDialect(GlslDialect::Core330);
  EXPECT_EQ(AdaptShaderSource(source),
            "#version 330 core\nprecision highp float;\nvoid main() {}\n");
  SetGlslDialect(GlslDialect::Es300);
}

// Area in screen pixels covered by the batch's triangles.
float CoveredArea(const UiBatch& batch) {
  float area = 0;
  const auto& v = batch.Vertices();
  for (size_t i = 0; i + 2 < v.size(); i += 3)
    area += std::abs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                     (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) *
            0.5f;
  return area;
}

TEST(RenderUiTest, FillsCoverTheirShareOfTheRect) {
  using Fill = Image::FillMethod;
  struct Case {
    Fill method;
    float amount;
    int origin;
    float border;  // nine-sliced when > 0
    float share;
  } cases[] = {
      {Fill::Horizontal, 1, 0, 0, 1},           {Fill::Horizontal, 0.3f, 0, 0, 0.3f},
      {Fill::Horizontal, 0.3f, 1, 0.25f, 0.3f}, {Fill::Vertical, 0.75f, 0, 0.25f, 0.75f},
      {Fill::Radial360, 0.25f, 0, 0, 0.25f},    {Fill::Radial360, 0.625f, 3, 0, 0.625f},
      {Fill::Radial360, 0.125f, 2, 0, 0.125f},  {Fill::Horizontal, 0, 0, 0, 0},
  };
  // A 200 x 100 rect placed at (50, 20) on screen. Pies sweep by angle, so their area is
  // their share exactly at whole eighths of a turn.
  Mat4 toScreen = glm::translate(Mat4(1), Vec3(50, 20, 0));
  for (const Case& c : cases) {
    SpriteRegion region;
    region.uvMax = Vec2(1);
    region.border = c.border;
    UiBatch batch;
    batch.AddImage(toScreen, {0, 0}, {200, 100}, region, UiMode::Sprite, Vec4(1),
                   {c.method, c.amount, c.origin, true}, 24);
    EXPECT_NEAR(CoveredArea(batch), 200 * 100 * c.share, 1.0f)
        << static_cast<int>(c.method) << " " << c.amount << " from " << c.origin;
    for (const UiVertex& v : batch.Vertices()) {
      EXPECT_TRUE(v.x >= 50 - 1e-3f && v.x <= 250 + 1e-3f && v.y >= 20 - 1e-3f &&
                  v.y <= 120 + 1e-3f);
      // Without slicing, UVs follow positions straight across the rect.
      if (c.border == 0) {
        EXPECT_NEAR(v.u, (v.x - 50) / 200, 1e-4f);
      }
    }
  }
}

TEST(RenderUiTest, PieStartsAtItsOriginAndTurnsClockwise) {
  // A quarter from the bottom, clockwise, covers the bottom-left quadrant: nothing right of
  // the centre line and nothing above the middle.
  SpriteRegion region;
  region.uvMax = Vec2(1);
  UiBatch batch;
  batch.AddImage(Mat4(1), {0, 0}, {100, 100}, region, UiMode::Sprite, Vec4(1),
                 {Image::FillMethod::Radial360, 0.25f, 0, true}, 0);
  ASSERT_FALSE(batch.Vertices().empty());
  for (const UiVertex& v : batch.Vertices()) {
    EXPECT_LE(v.x, 50 + 1e-3f);
    EXPECT_LE(v.y, 50 + 1e-3f);
  }
}

// A character: root with an Animator, a leg pivot at the hip holding a shin.
struct Character {
  SceneObject* root;
  SceneObject* leg;
  SceneObject* shin;
  Animator* animator;
};

Character MakeCharacter(Engine& e) {
  Character c;
  c.root = e.CreateObject("Hero");
  c.root->SetPosition({3, 0, 4});
  c.animator = c.root->AddComponent<Animator>();
  for (const char* s : {"Idle", "Walk", "Dance"}) c.animator->AddState(s);
  c.leg = e.CreateObject("LeftLeg", c.root);
  c.leg->SetLocalPosition({-0.2f, 1, 0});
  c.shin = e.CreateObject("Shin", c.leg);
  c.shin->SetLocalPosition({0, -0.5f, 0});
  c.shin->AddComponent<MeshRenderer>()->mesh = MeshRenderer::Mesh::Capsule;
  return c;
}

TEST(RenderPoseTest, WalkSwingsLegsAboutTheHipWithoutTouchingTheScene) {
  Engine e;
  Character c = MakeCharacter(e);
  c.animator->Play("Walk", 0, 0.25f);  // the swing's widest point
  Mat4 scene = c.shin->LocalToWorldMatrix();
  Vec3 sceneLocal = c.leg->LocalPosition();
  PosedTransforms poses;
  poses.BeginFrame(e);
  Mat4 drawn = poses.WorldMatrix(*c.shin);
  Vec3 hip = Vec3(poses.WorldMatrix(*c.leg)[3]);  // the walk bobs the whole body too
  Vec3 foot = Vec3(drawn * Vec4(0, -1, 0, 1));
  // The foot moved forward (+Z) and stays one leg's length from the hip.
  EXPECT_GT(foot.z, hip.z + 0.3f);
  EXPECT_NEAR(glm::length(foot - hip),
              glm::length(Vec3(scene * Vec4(0, -1, 0, 1)) - c.leg->Position()), 1e-3f);
  EXPECT_EQ(c.shin->LocalToWorldMatrix(), scene);
  EXPECT_EQ(c.leg->LocalPosition(), sceneLocal);

  // Half a cycle later the same leg swings back.
  c.animator->Play("Walk", 0, 0.75f);
  poses.BeginFrame(e);
  EXPECT_LT(Vec3(poses.WorldMatrix(*c.shin) * Vec4(0, -1, 0, 1)).z, hip.z - 0.3f);
}

TEST(RenderPoseTest, StatesWithoutAPoseAndObjectsOutsideCharactersDrawAsPlaced) {
  Engine e;
  Character c = MakeCharacter(e);
  SceneObject* loose = e.CreateObject("LeftLeg");  // a part's name, but no character above it
  loose->SetLocalPosition({1, 2, 3});
  c.animator->Play("Dance", 0, 0.4f);
  PosedTransforms poses;
  poses.BeginFrame(e);
  const float eps = 1e-5f;
  Mat4 drawn = poses.WorldMatrix(*c.shin), placed = c.shin->LocalToWorldMatrix();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(drawn[i][j], placed[i][j], eps);
  EXPECT_EQ(poses.WorldMatrix(*loose), loose->LocalToWorldMatrix());
}

TEST(RenderPoseTest, EveryNamedStateHasADistinctPose) {
  const char* states[] = {"Idle",   "Walk",    "Back", "Transform", "Push", "Hit",
                          "SoulIn", "SoulOut", "Kiss", "Attack",    "Hang"};
  auto flatten = [](const CharacterPose& p) {
    std::vector<float> v;
    for (const PartPose& part : p.parts)
      for (int i = 0; i < 3; ++i) v.insert(v.end(), {part.eulerDegrees[i], part.offset[i]});
    return v;
  };
  std::vector<std::vector<float>> seen;
  for (const char* s : states) {
    auto pose = flatten(PoseForState(s, 0.3f));
    EXPECT_NE(pose, flatten(CharacterPose{})) << s << " stands still";
    for (const auto& other : seen) EXPECT_NE(pose, other) << s << " repeats another pose";
    seen.push_back(pose);
  }
}

}  // namespace

TEST(RenderPoseTest, HandGoalsTurnTheArmsTowardsThemByTheirWeight) {
  Engine e;
  SceneObject* root = e.CreateObject("Dancer");
  root->SetPosition({2, 0, 5});
  root->SetEulerAngles({0, 70, 0});  // goals are world points: the character's turn must not matter
  auto* animator = root->AddComponent<Animator>();
  animator->AddState("Idle");
  SceneObject* arm = e.CreateObject("LeftArm", root);
  arm->SetLocalPosition({-0.4f, 1.5f, 0});
  SceneObject* hand = e.CreateObject("Sleeve", arm);
  hand->SetLocalPosition({0, -0.6f, 0});
  SceneObject* other = e.CreateObject("RightArm", root);
  other->SetLocalPosition({0.4f, 1.5f, 0});
  SceneObject* otherHand = e.CreateObject("Sleeve", other);
  otherHand->SetLocalPosition({0, -0.6f, 0});

  PosedTransforms poses;
  poses.BeginFrame(e);
  Vec3 shoulder(poses.WorldMatrix(*arm)[3]);
  Vec3 animated = glm::normalize(Vec3(poses.WorldMatrix(*hand)[3]) - shoulder);
  Vec3 otherAnimated(poses.WorldMatrix(*otherHand)[3]);
  const Vec3 goal = shoulder + Vec3(-0.3f, 0.2f, 0.5f);
  const Vec3 reach = glm::normalize(goal - shoulder);
  animator->SetIKPosition(AvatarIKGoal::LeftHand, goal);

  struct Case {
    float weight;
    float share;  // of the angle from the animated direction to the goal
  } cases[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}};
  const float apart = std::acos(glm::dot(animated, reach));
  for (const Case& c : cases) {
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, c.weight);
    poses.BeginFrame(e);
    Vec3 drawn = Vec3(poses.WorldMatrix(*hand)[3]) - Vec3(poses.WorldMatrix(*arm)[3]);
    EXPECT_NEAR(glm::length(drawn), 0.6f, 1e-4f) << c.weight;  // the arm keeps its length
    drawn = glm::normalize(drawn);
    EXPECT_NEAR(std::acos(std::clamp(glm::dot(animated, drawn), -1.0f, 1.0f)), c.share * apart,
                1e-3f)
        << c.weight;
    EXPECT_NEAR(std::acos(std::clamp(glm::dot(drawn, reach), -1.0f, 1.0f)), (1 - c.share) * apart,
                1e-3f)
        << c.weight;
    // The other hand has no goal and keeps its animated place.
    EXPECT_NEAR(glm::distance(Vec3(poses.WorldMatrix(*otherHand)[3]), otherAnimated), 0, 1e-5f);
  }
  EXPECT_EQ(arm->LocalRotation(), Quat(1, 0, 0, 0));  // drawn only: the scene is untouched
}
