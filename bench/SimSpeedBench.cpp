// How many times faster than real time the headless game runs: a normal walk along the first
// level's lap, and the busiest scene (a full band of the last stage on a level with the most
// bystanders), both through the real game scene at 60 frames a second. The counter
// `x_real_time` is simulated seconds per wall second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/GameSession.h"
#include "content/RoadPlan.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/services/Input.h"
#include "engine/store/PreferenceStore.h"

namespace {

constexpr float kFrame = 1.0f / 60;
// Short of the lap's end (a level takes about a minute of holding), so the whole run is walking
// and none of it stands at the win screen.
constexpr float kWalkSeconds = 50;

enum Scene { kStand = 0, kWalk = 1, kBusy = 2, kBusyLevel8 = 3 };

std::unique_ptr<soulroad::GameSession> MakeSession(Scene scene) {
  soulroad::SessionOptions options;
  options.openPrefs = [scene] {
    auto store = std::make_unique<platform::MemoryPreferenceStore>();
    if (scene >= kBusy) {
      store->SetString("PlayerFollowers", "10,10,10,10,10,10,10,10,10,10,");
      // The last level template: the busiest road.
      store->SetInt("LevelIndex", scene == kBusy ? Zundral::content::kLevelTemplates - 1 : 7);
    }
    return store;
  };
  return std::make_unique<soulroad::GameSession>(options);
}

void BM_SimSpeed(benchmark::State& state) {
  platform::Log::SetQuiet(true);
  const Scene scene = static_cast<Scene>(state.range(0));
  const int frames = static_cast<int>(kWalkSeconds / kFrame);
  double simulated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto session = MakeSession(scene);
    session->Step(kFrame);
    if (scene != kStand)
      session->GetEngine().System<platform::Input>().QueuePointerDown(platform::Vec2(540, 1080));
    state.ResumeTiming();
    for (int i = 0; i < frames; ++i) session->Step(kFrame);
    simulated += kWalkSeconds;
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  state.counters["x_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  platform::Log::SetQuiet(false);
}
BENCHMARK(BM_SimSpeed)
    ->ArgName("scene")
    ->Arg(kStand)
    ->Arg(kWalk)
    ->Arg(kBusy)
    ->Arg(kBusyLevel8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
