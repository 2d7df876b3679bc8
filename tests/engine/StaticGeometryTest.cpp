// Making a laid-out subtree static: its renderers leave the list drawn one by one for the static
// list, also when combined before they wake, and every change to that list is seen.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/graphics/Renderer.h"
#include "engine/graphics/StaticGeometry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

using namespace platform;

namespace {

MeshRenderer* Part(Engine& e, const char* name, SceneObject* parent) {
  SceneObject* o = e.CreateObject(name);
  if (parent) o->SetParent(parent, false);
  return o->AddComponent<MeshRenderer>();
}

TEST(StaticGeometryTest, CombineMovesASubtreesRenderersToTheStaticList) {
  Engine e;
  StaticGeometry& statics = StaticGeometry::Of(e);
  MeshRenderer* mover = Part(e, "mover", nullptr);
  SceneObject* road = e.CreateObject("road");
  MeshRenderer* slab = Part(e, "slab", road);
  MeshRenderer* kerb = Part(e, "kerb", &slab->Object());
  uint64_t generation = statics.Generation();

  EXPECT_EQ(statics.Combine(*road), 2);
  EXPECT_EQ(RendererRegistry::Of(e).Items(), (std::vector<Renderer*>{mover}));
  EXPECT_EQ(statics.Items(), (std::vector<Renderer*>{slab, kerb}));
  EXPECT_TRUE(slab->IsStatic() && kerb->IsStatic() && !mover->IsStatic());
  EXPECT_NE(statics.Generation(), generation);
  EXPECT_EQ(statics.Combine(*road), 0) << "combining again changes nothing";

  // Code asking what is drawn where still sees them all.
  std::vector<Renderer*> all;
  StaticGeometry::ForEachRenderer(e, [&](Renderer& r) { all.push_back(&r); });
  EXPECT_EQ(all, (std::vector<Renderer*>{mover, slab, kerb}));

  // Switching one off or on, or destroying it, is a change to the list.
  struct Change {
    const char* what;
    std::function<void()> apply;
    int count;
  } changes[] = {{"switched off", [&] { kerb->Object().SetActive(false); }, 2},
                 {"switched on", [&] { kerb->Object().SetActive(true); }, 2},
                 {"destroyed",
                  [&] {
                    e.Destroy(&kerb->Object());
                    e.Step(0.01f);
                  },
                  1}};
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    generation = statics.Generation();
    c.apply();
    EXPECT_NE(statics.Generation(), generation);
    EXPECT_EQ(statics.Count(), c.count);
  }
  EXPECT_EQ(statics.Items().front(), slab) << "the list may keep a hole where one left";
}

// A scene builder combines inside its template build, before the renderers wake: they join the
// static list as they wake, and never the one drawn one by one.
TEST(StaticGeometryTest, RenderersCombinedBeforeTheyWakeJoinWhenTheyWake) {
  Engine e;
  MeshRenderer* slab = nullptr;
  e.Build([&] {
    SceneObject* road = e.CreateObject("road");
    slab = Part(e, "slab", road);
    EXPECT_EQ(StaticGeometry::Of(e).Combine(*road), 1);
    EXPECT_EQ(StaticGeometry::Of(e).Count(), 0);
  });
  EXPECT_EQ(StaticGeometry::Of(e).Items(), (std::vector<Renderer*>{slab}));
  EXPECT_TRUE(RendererRegistry::Of(e).Items().empty());
}

// Two engines' lists never show the same generation, so a renderer drawing both tells them apart.
TEST(StaticGeometryTest, EnginesNeverShareAGeneration) {
  Engine a;
  const uint64_t first = StaticGeometry::Of(a).Generation();
  Engine b;
  EXPECT_NE(StaticGeometry::Of(b).Generation(), first);
}

}  // namespace
