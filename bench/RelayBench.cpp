// The frame in which the player crosses a reset point and one road side is laid out again,
// timed on its own and with its heap allocations counted, beside the walking frames just before
// it and the first frame, which lays both sides out. Each iteration puts the walking player a
// step before the next reset point (heaven's and hell's by turns) and runs frames until the
// lay-out happens; the first laps warm up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/motion/PathFollower.h"
#include "engine/motion/SplinePath.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Input.h"
#include "player/PlayerController.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Frame {
  double seconds = 0;
  uint64_t allocations = 0;
};

class RelayRun {
 public:
  RelayRun() {
    options.prefsInMemory = true;
    session = std::make_unique<soulroad::GameSession>(options);
    // The first frame lays both sides out (and readies whatever they reuse later).
    const uint64_t allocationsBefore = HeapAllocations();
    const auto start = Clock::now();
    session->Step(kDt);
    first = {std::chrono::duration<double>(Clock::now() - start).count(),
             HeapAllocations() - allocationsBefore};
    for (int i = 1; i < 30; ++i) session->Step(kDt);
    engine().System<platform::Input>().QueuePointerDown(platform::Vec2(540, 1080));
    for (int i = 0; i < 120; ++i) session->Step(kDt);
    for (const char* name : {"ResetPointHeaven", "ResetPoint"}) {
      platform::SceneObject* point = engine().FindObject(name);
      _resetAt.push_back(point ? player()._pathFollower->path->NearestDistance(point->Position())
                               : 0);
    }
  }

  platform::Engine& engine() { return session->GetEngine(); }
  Zundral::PlayerController& player() { return *Zundral::PlayerController::Instance; }

  /// Walks into the next reset point; returns the frame that laid a side out, and adds the
  /// walking frames before it to `walking`.
  Frame NextRelay(Frame& walking, int& walkingFrames) {
    const float at = _resetAt[_next];
    _next = (_next + 1) % _resetAt.size();
    player()._pathFollower->SetDistance(at - 2);
    for (int i = 0; i < 120; ++i) {
      // Every lay-out shows the rock again: hidden, it tells when one ran.
      player()._rock->SetActive(false);
      const uint64_t allocationsBefore = HeapAllocations();
      const auto start = Clock::now();
      session->Step(kDt);
      Frame f{std::chrono::duration<double>(Clock::now() - start).count(),
              HeapAllocations() - allocationsBefore};
      if (player()._rock->ActiveSelf()) return f;
      // The first frame after the jump re-meets the road there; the rest walk.
      if (i > 0) {
        walking.seconds += f.seconds;
        walking.allocations += f.allocations;
        ++walkingFrames;
      }
    }
    return {};
  }

  static constexpr float kDt = 1.0f / 60;
  Frame first;
  soulroad::SessionOptions options;
  std::unique_ptr<soulroad::GameSession> session;

 private:
  std::vector<float> _resetAt;
  size_t _next = 0;
};

void BM_RelayFrame(benchmark::State& state) {
  platform::Log::SetQuiet(true);
  RelayRun run;
  Frame unused;
  int unusedFrames = 0;
  // Two laps of both reset points: the copies the lay-outs reuse exist after the first.
  for (int i = 0; i < 4; ++i) run.NextRelay(unused, unusedFrames);

  Frame relays, walking;
  int walkingFrames = 0;
  int64_t count = 0;
  for (auto _ : state) {
    Frame f = run.NextRelay(walking, walkingFrames);
    state.SetIterationTime(f.seconds);
    relays.seconds += f.seconds;
    relays.allocations += f.allocations;
    ++count;
  }
  const double n = static_cast<double>(count), w = static_cast<double>(walkingFrames);
  state.counters["relay_allocs"] = static_cast<double>(relays.allocations) / n;
  state.counters["walk_us"] = walkingFrames ? walking.seconds / w * 1e6 : 0;
  state.counters["walk_allocs"] = walkingFrames ? static_cast<double>(walking.allocations) / w : 0;
  state.counters["first_us"] = run.first.seconds * 1e6;
  state.counters["first_allocs"] = static_cast<double>(run.first.allocations);
  state.counters["objects"] = static_cast<double>(run.engine().Objects().size());
  platform::Log::SetQuiet(false);
}
BENCHMARK(BM_RelayFrame)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
