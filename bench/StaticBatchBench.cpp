// The static batches of the real game scene's road: gathering them again (what a level change
// costs the first frame drawn after it) and a frame's culling of them, with the heap
// allocations of each (the goal is 0 once the first level was gathered).
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include "AllocationCounter.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/StaticGeometry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "render/StaticBatches.h"

namespace {

// The game camera's view as the renderer sets it up, with one light.
soulroad::render::FrameView ViewOf(const platform::Camera& camera) {
  soulroad::render::FrameView v;
  v.view = camera.ViewMatrix();
  v.projection = glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), 540.0f / 960.0f,
                                       camera.nearClipPlane, camera.farClipPlane);
  v.viewProjection = v.projection * v.view;
  v.UpdateFrustum();
  v.position = camera.Object().Position();
  v.forward = camera.Object().Forward();
  v.pixelsPerUnitAtUnitDepth = 960 * 0.5f / std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  v.lightCount = 1;
  v.lightLayers[0] = -1;
  return v;
}

// state.range(0): 1 gathers the batches again each time, 0 culls them as a frame does.
void BM_StaticBatches(benchmark::State& state) {
  platform::Log::SetQuiet(true);
  soulroad::SessionOptions options;
  options.prefsInMemory = true;
  soulroad::GameSession session(options);
  platform::Engine& engine = session.GetEngine();
  for (int i = 0; i < 60; ++i) session.Step(1.0f / 60);
  platform::Renderer* part = nullptr;
  for (platform::Renderer* r : platform::StaticGeometry::Of(engine).Items())
    if (r && !part) part = r;
  soulroad::render::StaticBatches batches;
  batches.Refresh(engine);
  const soulroad::render::FrameView view = ViewOf(*platform::Camera::Main(engine));
  batches.Cull(view, soulroad::render::kCoarseBelowPixels, 240);
  const bool gather = state.range(0) != 0;
  const uint64_t before = HeapAllocations();
  int64_t runs = 0;
  for (auto _ : state) {
    if (gather) {
      // Switching a static part off and on is a change to the list: the next Refresh gathers.
      part->SetEnabled(false);
      part->SetEnabled(true);
      benchmark::DoNotOptimize(batches.Refresh(engine));
    } else {
      batches.Cull(view, soulroad::render::kCoarseBelowPixels, 240);
    }
    ++runs;
  }
  state.counters["allocs_per_run"] =
      static_cast<double>(HeapAllocations() - before) / static_cast<double>(runs);
  state.counters["parts"] = batches.PartCount();
  state.counters["chunks"] = batches.ChunkCount();
  state.counters["chunks_in_view"] = batches.ChunksInView();
  state.counters["instances_in_view"] = batches.InstancesInView();
  // What a test of each part against the view would keep, for comparison.
  int oneByOne = 0;
  for (platform::Renderer* r : platform::StaticGeometry::Of(engine).Items()) {
    auto* mesh = platform::ComponentCast<platform::MeshRenderer>(r);
    if (!mesh) continue;
    const platform::Mat4 m = r->Object().LocalToWorldMatrix();
    const platform::Vec3 centre(m[3]);
    const float radius =
        soulroad::render::MeshBoundingRadius(mesh->mesh) * soulroad::render::MaxScale(m);
    oneByOne += view.SphereVisible(centre, radius) && view.Depth(centre) - radius <= 240;
  }
  state.counters["parts_in_view_one_by_one"] = oneByOne;
  platform::Log::SetQuiet(false);
}
BENCHMARK(BM_StaticBatches)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
