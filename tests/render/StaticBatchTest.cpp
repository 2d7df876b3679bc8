// Static parts drawn from batches: the same picture as drawn one by one, a frame's work that
// does not grow with their number, and changes to the static list reaching the next frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/StaticGeometry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneObject.h"
#include "render/GlTestContext.h"

using namespace platform;
using namespace soulroad::gltest;

namespace {

const soulroad::render::FrameStats& Stats() { return SharedGl().renderer.LastFrame(); }

SceneObject* Part(Engine& e, SceneObject* parent, MeshRenderer::Mesh mesh, Vec3 at, Vec3 scale,
                  Vec4 color) {
  SceneObject* o = e.CreateObject("Part");
  o->SetParent(parent, false);
  o->SetLocalPosition(at);
  o->SetLocalScale(scale);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->material().color = color;
  return o;
}

// The test scene looking down a long stretch of road: `count` cubes in rows along z within
// [0, length), spheres and rocks beside them (the nearer ones drawn fine, most coarse), one
// mirrored, one glowing, one see-through and one standing in a collider (these two are drawn
// one by one), some beyond the lower levels' draw distance.
SceneObject* BuildRoad(Engine& e, int count, float length) {
  SceneObject* camera = BuildTestScene(e).camera;
  camera->SetPosition({0, 4, -10});
  camera->LookAt({0, 1.5f, 40});
  Camera::Main(e)->farClipPlane = 400;
  SceneObject* road = e.CreateObject("Road");
  const int rows = std::max(1, count / 4);
  for (int i = 0; i < count; ++i) {
    float z = length * static_cast<float>(i / 4) / static_cast<float>(rows);
    float x = -4.5f + 3.0f * static_cast<float>(i % 4);
    float shade = 0.3f + 0.6f * static_cast<float>(i % 7) / 6;
    Part(e, road, MeshRenderer::Mesh::Cube, {x, 0.4f, z + 3}, {1.2f, 0.8f, 1.2f},
         {shade, 0.5f, 1 - shade, 1});
  }
  for (float z = 24; z < length; z += 9) {  // from where they come into view
    Part(e, road, MeshRenderer::Mesh::Sphere, {-8, 1, z}, {2, 2, 2}, {0.9f, 0.9f, 0.3f, 1});
    Part(e, road, MeshRenderer::Mesh::Rock, {8, 1.2f, z}, {2, 2.4f, 2}, {0.5f, 0.3f, 0.3f, 1});
  }
  Part(e, road, MeshRenderer::Mesh::Cube, {-2, 2.5f, 6}, {-1.5f, 1, 1}, {0.2f, 0.9f, 0.4f, 1});
  SceneObject* glow =
      Part(e, road, MeshRenderer::Mesh::Cylinder, {2, 2.5f, 6}, {1, 0.3f, 1}, {1, 0.4f, 0.1f, 1});
  glow->GetComponent<MeshRenderer>()->material().shader = "Unlit/Color";
  Part(e, road, MeshRenderer::Mesh::Cube, {0, 3.5f, 9}, {2, 1, 0.2f}, {0.3f, 0.8f, 1, 0.5f});
  Part(e, road, MeshRenderer::Mesh::Cube, {3, 0.5f, 12}, {1, 1, 1}, {0.9f, 0.9f, 0.9f, 1})
      ->AddComponent<BoxCollider>();
  return road;
}

struct Level {
  const char* name;
  int quality;
};
constexpr Level kLevels[] = {{"Very Low", 0}, {"Medium", 2}, {"Ultra", 5}};

TEST_F(RenderTest, StaticPartsDrawTheSamePictureAsOneByOne) {
  for (const Level& level : kLevels) {
    SCOPED_TRACE(level.name);
    Engine e;
    SceneObject* road = BuildRoad(e, 400, 200);
    Display::Of(e).SetQualityLevel(level.quality);
    std::vector<uint8_t> oneByOne = RenderFrame(e);
    const int calls = Stats().drawCalls, visited = Stats().renderersVisited;
    EXPECT_EQ(Stats().staticParts, 0);

    EXPECT_GT(StaticGeometry::Of(e).Combine(*road), 400);
    std::vector<uint8_t> batched = RenderFrame(e);
    EXPECT_EQ(Stats().staticParts, StaticGeometry::Of(e).Count() - 2)
        << "the see-through part and the one with a collider stay loose";
    EXPECT_EQ(Stats().renderersVisited, visited - Stats().staticParts);
    EXPECT_EQ(Stats().drawCalls, calls) << "a group draws statics and moving things in one call";
    EXPECT_EQ(Stats().shadows, 1) << "the part in a collider still casts its shadow";
    ASSERT_EQ(batched.size(), oneByOne.size());
    size_t differing = 0;
    for (size_t i = 0; i < batched.size(); ++i) differing += batched[i] != oneByOne[i];
    EXPECT_EQ(differing, 0u);
  }
}

// Ten times the parts on the same ground: the same renderers walked, chunks tested and calls.
TEST_F(RenderTest, AFramesWorkDoesNotGrowWithTheStaticParts) {
  struct Frame {
    int visited, chunks, calls, parts, inView;
  };
  auto frameWith = [](int count) {
    Engine e;
    StaticGeometry::Of(e).Combine(*BuildRoad(e, count, 60));
    RenderFrame(e);
    const auto& s = Stats();
    return Frame{s.renderersVisited, s.staticChunks, s.drawCalls, s.staticParts,
                 s.staticChunksInView};
  };
  const Frame few = frameWith(100), many = frameWith(1000);
  EXPECT_EQ(many.parts - few.parts, 900);
  EXPECT_EQ(many.visited, few.visited);
  EXPECT_EQ(many.chunks, few.chunks);
  EXPECT_EQ(many.inView, few.inView);
  EXPECT_EQ(many.calls, few.calls);
  EXPECT_LE(few.chunks, 8);
}

TEST_F(RenderTest, ChangesToTheStaticListReachTheNextFrame) {
  Engine e;
  SceneObject* road = BuildRoad(e, 8, 8);
  StaticGeometry::Of(e).Combine(*road);
  SceneObject* marker =
      Part(e, road, MeshRenderer::Mesh::Cube, {0, 2, 4}, {1.5f, 1.5f, 1.5f}, {1, 1, 1, 1});
  marker->GetComponent<MeshRenderer>()->material().shader = "Unlit/Color";
  RenderFrame(e);
  const int parts = Stats().staticParts;
  EXPECT_EQ(Stats().renderersVisited, 5)
      << "ground, player, the marker made after combining, the see-through and collider parts";

  StaticGeometry::Of(e).Combine(*road);  // the marker joins
  auto whiteAtMarker = [&] {
    std::vector<uint8_t> image = RenderFrame(e);
    Vec3 p = Camera::Main(e)->WorldToScreenPoint(Vec3(0, 2, 4));
    const uint8_t* px = PixelAt(image, static_cast<int>(p.x), static_cast<int>(p.y));
    return px[0] > 200 && px[1] > 200 && px[2] > 200;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    int parts;
    bool shown;
  } steps[] = {
      {"combined", [] {}, parts + 1, true},
      {"hidden", [&] { marker->SetActive(false); }, parts, false},
      {"shown again", [&] { marker->SetActive(true); }, parts + 1, true},
      {"moved away",
       [&] {
         marker->SetLocalPosition({6, 6, 4});
         StaticGeometry::Of(e).Invalidate();
       },
       parts + 1, false},
      {"moved back",
       [&] {
         marker->SetLocalPosition({0, 2, 4});
         StaticGeometry::Of(e).Invalidate();
       },
       parts + 1, true},
      {"destroyed",
       [&] {
         e.Destroy(marker);
         e.Step(0.01f);
       },
       parts, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(whiteAtMarker(), s.shown);
    EXPECT_EQ(Stats().staticParts, s.parts);
  }

  // Another engine drawn by the same renderer has its own batches, and back again.
  Engine other;
  StaticGeometry::Of(other).Combine(*BuildRoad(other, 40, 20));
  RenderFrame(other);
  EXPECT_EQ(Stats().staticParts, StaticGeometry::Of(other).Count() - 2);
  EXPECT_FALSE(whiteAtMarker());
  EXPECT_EQ(Stats().staticParts, parts);
}

}  // namespace
