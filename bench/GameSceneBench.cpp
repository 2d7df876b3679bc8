// The real game scene's logic per frame, walking along the road with its road objects, and the
// heap allocations such a steady frame makes (the goal is 0).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "app/GameSession.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"

namespace {

// state.range(0): 1 walks along the road, 0 stands (the upgrade panels up, followers idle).
void BM_GameSceneFrame(benchmark::State& state) {
  platform::Log::SetQuiet(true);
  soulroad::SessionOptions options;
  options.prefsInMemory = true;
  soulroad::GameSession session(options);
  platform::Engine& engine = session.GetEngine();
  const float dt = 1.0f / 60;
  for (int i = 0; i < 30; ++i) session.Step(dt);
  if (state.range(0)) engine.System<platform::Input>().QueuePointerDown(platform::Vec2(540, 1080));
  // Warm up: the first seconds create the texts, tweens and routines that later frames reuse.
  for (int i = 0; i < 1200; ++i) session.Step(dt);
  uint64_t before = HeapAllocations();
  int64_t frames = 0;
  for (auto _ : state) {
    session.Step(dt);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(HeapAllocations() - before) / static_cast<double>(frames);
  state.counters["objects"] = static_cast<double>(engine.Objects().size());
  platform::Log::SetQuiet(false);
}
// A fixed count of frames keeps the walk on the first straight of the road.
BENCHMARK(BM_GameSceneFrame)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
