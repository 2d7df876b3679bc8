// The change from a won level to the next one (NEXT): from the press to the next level's first
// playable frame (the one in which its components start), the costliest frame's logic, the heap
// allocations of the whole change, of its costliest frame and of the frame that allocates most.
// The first change of a run builds what later ones may reuse, so the change measured is a later
// one. With --v=1 every frame of the change over 0.3 ms is printed with its allocations.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "app/GameSession.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/PreferenceStore.h"
#include "flow/GameManager.h"
#include "player/PlayerController.h"

namespace {

constexpr float kFrame = 1.0f / 60;

bool Playable(const platform::Ref<Zundral::GameManager>& before) {
  Zundral::PlayerController* player = Zundral::PlayerController::Instance.Get();
  return !before && Zundral::GameManager::Instance && player && player->_canMove;
}

struct Change {
  double worstUs = 0;
  uint64_t worstAllocations = 0, allocations = 0, mostInAFrame = 0;
  int frames = 0;
};

// Presses NEXT as the win screen does and runs frames until the next level can be played.
Change ChangeLevel(soulroad::GameSession& session, bool verbose) {
  using Clock = std::chrono::steady_clock;
  const platform::Ref<Zundral::GameManager> before = Zundral::GameManager::Instance;
  Change c;
  const uint64_t start = HeapAllocations();
  // Until the new level can be played, then its first frame, which runs every Start.
  bool startsRun = false;
  while (!startsRun && c.frames < 600) {
    startsRun = Playable(before);
    const uint64_t allocations = HeapAllocations();
    const auto t0 = Clock::now();
    // The press's frame: the win screen's button handler runs in it.
    if (c.frames == 0) before->ReloadGame(true);
    session.Step(kFrame);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    const uint64_t made = HeapAllocations() - allocations;
    ++c.frames;
    c.mostInAFrame = std::max(c.mostInAFrame, made);
    if (us > c.worstUs) {
      c.worstUs = us;
      c.worstAllocations = made;
    }
    if (verbose && us > 300)
      std::fprintf(stderr, "frame %d: %.0f us, %llu allocations\n", c.frames, us,
                   static_cast<unsigned long long>(made));
  }
  c.allocations = HeapAllocations() - start;
  return c;
}

void BM_LevelChange(benchmark::State& state) {
  platform::Log::SetQuiet(true);
  soulroad::SessionOptions options;
  // range(0): 0 keeps the saved game in memory, 1 in a SQLite file as the game does.
  const std::string path = std::filesystem::temp_directory_path() /
                           ("soulroad-bench-level-" + std::to_string(getpid()) + ".db");
  if (state.range(0)) {
    options.prefsPath = path;
  } else {
    options.openPrefs = [] { return std::make_unique<platform::MemoryPreferenceStore>(); };
  }
  soulroad::GameSession session(options);
  for (int i = 0; i < 60; ++i) session.Step(kFrame);
  ChangeLevel(session, false);  // the first change of the run
  for (int i = 0; i < 60; ++i) session.Step(kFrame);
  Change worst;
  for (auto _ : state) {
    Change c = ChangeLevel(session, benchmark::GetBenchmarkVerbosity() > 0);
    state.PauseTiming();
    if (c.worstUs > worst.worstUs) worst = c;
    worst.allocations = std::max(worst.allocations, c.allocations);
    worst.mostInAFrame = std::max(worst.mostInAFrame, c.mostInAFrame);
    for (int i = 0; i < 60; ++i) session.Step(kFrame);
    state.ResumeTiming();
  }
  state.counters["worst_frame_us"] = worst.worstUs;
  state.counters["worst_frame_allocs"] = static_cast<double>(worst.worstAllocations);
  state.counters["most_frame_allocs"] = static_cast<double>(worst.mostInAFrame);
  state.counters["change_allocs"] = static_cast<double>(worst.allocations);
  state.counters["change_frames"] = worst.frames;
  platform::Log::SetQuiet(false);
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ignored);
}
BENCHMARK(BM_LevelChange)
    ->ArgName("sqlite")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
