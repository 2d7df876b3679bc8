// Engine benchmarks: tween updates (against tweeny as a peer), waiting routines, Update
// dispatch, and heap allocations in a steady frame (counted by AllocationCounter.cpp).
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/tween/TweenEngine.h"

#include "AllocationCounter.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTweens = 10000;

// Call after the timed loop, when iterations() holds the final count. A rate inverted is seconds
// per item: 100 iterations of 10,000 tweens in 0.1 s make 10 million a second, shown as 100 ns.
void PerTween(benchmark::State& state, int count) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["per_tween"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// --- 1. 10,000 float tweens ---

// Times one frame of the engine per iteration, after a first frame that starts every tween.
void StepFrames(benchmark::State& state, Engine& engine, const std::vector<float>& values) {
  engine.Step(kFrame);
  for (auto _ : state) {
    engine.Step(kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  PerTween(state, kTweens);
}

void BM_TweenFloat(benchmark::State& state) {
  Engine engine;
  TweenEngine& tweens = TweenEngine::Of(engine);
  // Sized once and not grown afterwards, because each tween keeps a raw pointer to its element and
  // a reallocation would leave those pointers dangling.
  std::vector<float> values(kTweens);
  // Durations run from 1.0 to 1.6 s by index (i = 10 gives 10 % 7 = 3, so 1.3 s), which spreads
  // the loop ends over many frames instead of piling them into one.
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    tweens
        .Float(
            {}, [v] { return *v; }, [v](float x) { *v = x; }, 1, 1 + i % 7 * 0.1f)
        .SetLoops(-1);
  }
  StepFrames(state, engine, values);
}
BENCHMARK(BM_TweenFloat);

void BM_TweenValue(benchmark::State& state) {
  Engine engine;
  TweenEngine& tweens = TweenEngine::Of(engine);
  std::vector<float> values(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    // Start and end are passed in, so unlike BM_TweenFloat there is no getter, just a setter to
    // call.
    tweens.Value({}, 0, 1, 1 + i % 7 * 0.1f, [v](float x) { *v = x; }).SetLoops(-1);
  }
  StepFrames(state, engine, values);
}
BENCHMARK(BM_TweenValue);

// The same floats tweened as plain fields, which the frame loop writes without a call.
void BM_TweenField(benchmark::State& state) {
  Engine engine;
  TweenEngine& tweens = TweenEngine::Of(engine);
  std::vector<float> values(kTweens);
  for (int i = 0; i < kTweens; ++i)
    tweens.Float({}, &values[static_cast<size_t>(i)], 1, 1 + i % 7 * 0.1f).SetLoops(-1);
  StepFrames(state, engine, values);
}
BENCHMARK(BM_TweenField);

// The same workload with tweeny: out-quad floats stepped by a frame, restarted at their end.
void BM_TweenyPeer(benchmark::State& state) {
  std::vector<float> values(kTweens);
  std::vector<tweeny::tween<float>> list;
  list.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i)
    list.push_back(tweeny::from(0.0f)
                       .to(1.0f)
                       .during(static_cast<uint32_t>(1000 + i % 7 * 100))
                       .via(tweeny::easing::quadraticOut));
  // Whole milliseconds: 16.67 + 0.5 truncates to 17. The integer type matters, since tweeny's step
  // also has a float overload that takes a fraction of the progress instead of a time.
  const auto stepMs = static_cast<int32_t>(kFrame * 1000 + 0.5f);
  for (auto _ : state) {
    for (int i = 0; i < kTweens; ++i) {
      auto& t = list[static_cast<size_t>(i)];
      values[static_cast<size_t>(i)] = t.step(stepMs);
      // The end value is already stored when the tween rewinds. A 1000 ms tween gets there on step
      // 59 (59 * 17 = 1003), and the 3 ms of overshoot are dropped.
      if (t.progress() >= 1.0f) t.seek(0);
    }
    benchmark::DoNotOptimize(values.data());
  }
  PerTween(state, kTweens);
}
BENCHMARK(BM_TweenyPeer);

// Creating tweens and sequences in a warmed engine: batches of 100 items (a float tween and a
// sequence of two) that end within the frame after them; heap allocations per item created.
void BM_TweenCreation(benchmark::State& state) {
  Engine engine;
  TweenEngine& tweens = TweenEngine::Of(engine);
  float value = 0;
  constexpr int kBatch = 100;
  auto batch = [&] {
    for (int i = 0; i < kBatch / 2; ++i) {
      tweens.Value({}, 0, 1, kFrame / 2, [&value](float v) { value = v; });
      tweens.NewSequence()
          .Append(tweens.Value({}, 1, 0, kFrame / 4, [&value](float v) { value = v; }))
          .AppendInterval(kFrame / 4);
    }
    engine.Step(kFrame);
  };
  for (int i = 0; i < 10; ++i) batch();  // the pools reach their high-water mark
  uint64_t before = HeapAllocations();
  for (auto _ : state) batch();
  state.counters["allocs_per_creation"] = static_cast<double>(HeapAllocations() - before) /
                                          (static_cast<double>(state.iterations()) * kBatch);
  state.counters["tweens"] = tweens.ActiveCount();
  PerTween(state, kBatch);
}
BENCHMARK(BM_TweenCreation);

// --- 2. 10,000 waiting routines, 1,000 resuming per frame ---

class Waiter : public Component {
 public:
  int64_t resumes = 0;
  // Has no end of its own. All routines started on one Waiter add to the same `resumes`, so the
  // benchmark needs a single counter.
  Routine Every(float seconds) {
    for (;;) {
      co_await WaitForSeconds(seconds);
      ++resumes;
    }
  }
};

void BM_RoutinesFrame(benchmark::State& state) {
  Engine engine;
  auto* waiter = engine.CreateObject("Waiters")->AddComponent<Waiter>();
  engine.Step(kFrame);
  // 1,000 start in each of ten frames and each waits ten frames, so 1,000 resume per frame.
  for (int frame = 0; frame < 10; ++frame) {
    // Half a frame short of ten: the wait runs out between the ninth and tenth frame, so rounding
    // in the summed frame times can't move the wake-up to a neighbouring frame.
    for (int i = 0; i < 1000; ++i) waiter->StartCoroutine(waiter->Every(9.5f * kFrame));
    engine.Step(kFrame);
  }
  for (int i = 0; i < 20; ++i) engine.Step(kFrame);
  int64_t before = waiter->resumes;
  for (auto _ : state) engine.Step(kFrame);
  // A check on the workload: 10,000 routines waking every tenth frame should show about 1,000
  // here.
  state.counters["resumes_per_frame"] =
      static_cast<double>(waiter->resumes - before) / static_cast<double>(state.iterations());
  state.counters["waiting"] = static_cast<double>(engine.Routines().Count());
}
BENCHMARK(BM_RoutinesFrame)->Unit(benchmark::kMicrosecond);

// --- 3. Update dispatch of 1,000 components ---

class Ticker : public Component {
 public:
  int64_t ticks = 0;
  void Update() override { ++ticks; }
};

void BM_UpdateDispatch(benchmark::State& state) {
  Engine engine;
  std::vector<Ticker*> tickers;
  for (int i = 0; i < 1000; ++i)
    tickers.push_back(engine.CreateObject("Ticker")->AddComponent<Ticker>());
  engine.Step(kFrame);
  for (auto _ : state) engine.Step(kFrame);
  benchmark::DoNotOptimize(tickers.front()->ticks);
}
BENCHMARK(BM_UpdateDispatch)->Unit(benchmark::kMicrosecond);

// --- 4. heap allocations in a steady frame ---

// A gate that rebuilds its open-and-close sequence each time it completes.
class Gate : public Component {
 public:
  void Start() override { Build(); }
  // Join runs beside the Append before it, so a cycle is 0.2 s up, 0.1 s hold and 0.2 s down: 0.5
  // s, or about 30 frames. OnComplete calls Build again, which makes the cost of creating
  // sequences part of the steady frame.
  void Build() {
    TweenEngine& tweens = TweenEngine::Of(GetEngine());
    SceneObject* self = &Object();
    tweens.NewSequence(self)
        .Append(tweens.LocalMoveY(self, 2, 0.2f).SetEase(Ease::OutBack))
        .Join(tweens.Scale(self, 1.2f, 0.2f))
        .AppendInterval(0.1f)
        .Append(tweens.LocalMoveY(self, 0, 0.2f))
        .Join(tweens.Scale(self, 1, 0.2f))
        .AppendCallback([this] { ++cycles; })
        .OnComplete([this] { Build(); });
  }
  int cycles = 0;
};

// Fires a short pop tween and a short routine every frame.
class Popper : public Component {
 public:
  float value = 0;
  Routine Once() { co_await NextFrame(); }
  // A 0.1 s tween spans about six frames, so each Popper keeps roughly that many alive while one
  // starts and one ends per frame.
  void Update() override {
    TweenEngine::Of(GetEngine()).Value(this, 0, 1, 0.1f, [this](float v) { value = v; });
    StartCoroutine(Once());
  }
};

void BM_SteadyFrameAllocations(benchmark::State& state) {
  Engine engine;
  TweenEngine& tweens = TweenEngine::Of(engine);
  std::vector<float> values(1000);
  for (size_t i = 0; i < values.size(); ++i) {
    float* v = &values[i];
    tweens.Value({}, 0, 1, 0.5f, [v](float x) { *v = x; }).SetLoops(-1, LoopType::Yoyo);
  }
  for (int i = 0; i < 100; ++i) {
    SceneObject* o = engine.CreateObject("Spinner");
    tweens.Rotate(o, {0, 180, 0}, 1, RotateMode::Shortest)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    tweens.NewSequence(o)
        .Append(tweens.MoveX(o, 1, 0.3f))
        .Append(tweens.MoveX(o, 0, 0.3f))
        .SetLoops(-1, LoopType::Restart);
    o->AddComponent<Gate>();
    o->AddComponent<Ticker>();
  }
  auto* waiter = engine.CreateObject("Waiters")->AddComponent<Waiter>();
  for (int i = 0; i < 1000; ++i) waiter->StartCoroutine(waiter->Every(0.05f + i % 10 * 0.01f));
  for (int i = 0; i < 10; ++i) engine.CreateObject("Popper")->AddComponent<Popper>();
  for (int i = 0; i < 300; ++i) engine.Step(kFrame);  // every pool reaches its high-water mark

  uint64_t before = HeapAllocations();
  for (auto _ : state) engine.Step(kFrame);
  state.counters["allocs_per_frame"] =
      static_cast<double>(HeapAllocations() - before) / static_cast<double>(state.iterations());
  state.counters["tweens"] = tweens.ActiveCount();
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
