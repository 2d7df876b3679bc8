// The real game scene's logic per frame, walking along the road with its road objects, and the
// heap allocations such a steady frame makes (the goal is 0).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/services/Input.h"
#include "engine/tween/TweenEngine.h"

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
  // Then go on until a quiet stretch (no heap allocation, no tween pool growth) has passed, so
  // that one-off firsts (a pool's growth, the first of a kind of event) are behind; bounded,
  // so that the measured frames stay on the first straight of the road.
  auto& tweens = platform::TweenEngine::Of(engine);
  constexpr int kMinWarmUp = 1200, kMaxWarmUp = 2300, kQuiet = 300;
  int frame = 0, quiet = 0;
  while (frame < kMinWarmUp || (quiet < kQuiet && frame < kMaxWarmUp)) {
    // A pool growth allocates, so a frame without allocations grew nothing either.
    uint64_t allocations = HeapAllocations();
    session.Step(dt);
    ++frame;
    bool calm = HeapAllocations() == allocations;
    quiet = calm ? quiet + 1 : 0;
  }
  const uint32_t growthsBefore = tweens.PoolGrowths();
  uint64_t before = HeapAllocations();
  int64_t frames = 0;
  for (auto _ : state) {
    session.Step(dt);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(HeapAllocations() - before) / static_cast<double>(frames);
  state.counters["objects"] = static_cast<double>(engine.Objects().size());
  state.counters["warm_up_frames"] = frame;
  state.counters["tween_pool_growths"] = tweens.PoolGrowths() - growthsBefore;
  platform::Log::SetQuiet(false);
}
// A fixed count of frames keeps the walk on the first straight of the road.
BENCHMARK(BM_GameSceneFrame)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
