// The soak: plays random but valid sessions of the real game for hours of simulated time (walks,
// stops, purchases, merges, the settings screen, the next level after each win) on a saved game
// of its own, and reports, for every simulated hour, the scene's object count, the logic's cost
// per frame and the process's peak memory.
//
//   soulroad_soak HOURS [--seed N] [--check]
//   soulroad_soak --levels N [--test-level T] [--seed N] [--check]
//
// --check makes it a test: it fails (status 1) when an hour's largest scene has grown past a
// quarter over the first hour's. The costs are reported, never checked: they depend on the
// machine.
//
// --levels plays N levels one after the other as fast as they go (walk the lap, NEXT, the next
// level) and reports the process's memory after level 2, after the last level template (each
// later level replays one of them), every 50 levels and after the last: the resident set and
// the bytes the heap holds in use. --test-level T plays template T every time; with --check it
// then fails when, after any level past the second, the heap holds more than a tenth over what
// it held after level 2, or (outside the sanitizer build, whose quarantine keeps freed memory
// resident) the resident set grew so.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/GameSession.h"
#include "content/RoadPlan.h"
#include "engine/audio/Sound.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/services/Input.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "player/PlayerController.h"
#include "presentation/ButtonAnimator.h"

using namespace platform;
using Zundral::GameManager;
using Zundral::PlayerController;

namespace {

constexpr float kFrame = 1 / 60.f;
constexpr long kFramesAnHour = 60L * 60 * 60;

// A player with a will of its own: it walks for a while, stops, buys what it can, sometimes
// pauses the game, and goes on to the next level after each win.
class RandomPlayer {
 public:
  RandomPlayer(soulroad::GameSession& session, uint32_t seed) : _session(session), _random(seed) {}

  void BeforeFrame() {
    Engine& e = _session.GetEngine();
    Input& input = Input::Of(e);
    GameManager* gm = GameManager::Instance.Get();
    PlayerController* player = PlayerController::Instance.Get();
    if (_release >= 0 && --_release < 0) input.QueuePointerUp(_at);
    if (--_wait > 0 || !gm || !player) return;
    _wait = 30 + static_cast<int>(_random() % 240);
    if (gm->_levelEnded) return Tap(e, "ContinueButton");
    const unsigned choice = _random() % 10;
    if (choice < 5) {
      // A walk of a few seconds.
      if (!input.GetPointer()) input.QueuePointerDown(Vec2(540, 960));
      _wait = 60 + static_cast<int>(_random() % 600);
    } else if (input.GetPointer()) {
      input.QueuePointerUp(Vec2(540, 960));
    } else if (choice < 9) {
      const char* buttons[] = {"AddFollowerButton", "PowerButton", "MergeButton"};
      const char* button = buttons[_random() % 3];
      SceneObject* o = e.FindShownObject(button);
      if (o && o->GetComponent<Zundral::ButtonAnimator>()->canBeClicked) Tap(e, button);
    } else {
      Tap(e, gm->_settingScreen->ActiveSelf() ? "CloseButton" : "SettingsButton");
    }
  }

 private:
  void Tap(Engine& e, const char* name) {
    SceneObject* o = e.FindShownObject(name);
    if (!o) return;
    _at = o->GetComponent<RectTransform>()->ScreenRect().Center();
    Input::Of(e).QueuePointerMove(_at);
    Input::Of(e).QueuePointerDown(_at);
    _release = 1;
  }
  soulroad::GameSession& _session;
  std::mt19937 _random;
  int _wait = 60, _release = -1;
  Vec2 _at{0};
};

// A phone's front end hands the game services that play and send, not ones that keep every
// event for a test to read: the soak does the same, so that its memory is the game's.
class SentHaptics final : public Haptics {
 public:
  void Play(HapticType) override {}
};
class SentAnalytics final : public Analytics {
 public:
  void LevelStarted(int) override {}
  void LevelCompleted() override {}
  void LevelCompleted(int) override {}
};

long PeakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The pages of the process in memory now (not the peak: memory given back counts no more).
long ResidentKb() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

// Bytes the program holds on the heap now: the sanitizer's allocator counts them itself.
long HeapInUseKb() {
  if (__sanitizer_get_current_allocated_bytes)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// A player that only walks: it holds the finger down until the lap is done, taps NEXT, and
// starts over on the next level.
class LapWalker {
 public:
  explicit LapWalker(soulroad::GameSession& session) : _session(session) {}

  /// Plays the current level to its end and on to the next one's first playable frame. False
  /// if either takes longer than a player ever needs.
  bool PlayLevel() {
    constexpr long kMostFrames = 600L * 60;
    Engine& e = _session.GetEngine();
    Input& input = Input::Of(e);
    const Vec2 road(540, 960);
    const Ref<GameManager> gm = GameManager::Instance;
    long f = 0;
    for (; f < kMostFrames && gm && !gm->_levelEnded; ++f) {
      PlayerController* player = PlayerController::Instance.Get();
      // Soul scenes and knock-backs let the finger go; it goes down again at once.
      if (player && player->_canMove && !player->isScreenHeld) input.QueuePointerDown(road);
      _session.Step(kFrame);
    }
    if (!gm || !gm->_levelEnded) return false;
    input.QueuePointerUp(road);
    // The banner, then NEXT pops in; the transition covers the screen and the scene reloads.
    for (int i = 0; i < 3 * 60; ++i) _session.Step(kFrame);
    SceneObject* next = e.FindShownObject("ContinueButton");
    if (!next) return false;
    const Vec2 at = next->GetComponent<RectTransform>()->ScreenRect().Center();
    input.QueuePointerMove(at);
    input.QueuePointerDown(at);
    _session.Step(kFrame);
    input.QueuePointerUp(at);
    auto playable = [&] {
      PlayerController* player = PlayerController::Instance.Get();
      return !gm && GameManager::Instance && player && player->_canMove;
    };
    for (f = 0; f < kMostFrames && !playable(); ++f) _session.Step(kFrame);
    return playable();
  }

 private:
  soulroad::GameSession& _session;
};

int PlayHours(soulroad::GameSession& session, double hours, uint32_t seed, bool check) {
  RandomPlayer player(session, seed);
  const long frames = static_cast<long>(hours * kFramesAnHour);
  size_t firstHourMost = 0;
  int status = 0;
  std::printf("hour  levels  objects(most)  objects(end)  logic us/frame (mean, worst)  peak MB\n");
  for (long start = 0, hour = 1; start < frames; start += kFramesAnHour, ++hour) {
    size_t most = 0;
    double total = 0, worst = 0;
    const long end = std::min(frames, start + kFramesAnHour);
    for (long f = start; f < end; ++f) {
      player.BeforeFrame();
      auto t0 = std::chrono::steady_clock::now();
      session.Step(kFrame);
      double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
      total += us;
      worst = std::max(worst, us);
      most = std::max(most, session.GetEngine().Objects().size());
    }
    if (hour == 1) firstHourMost = most;
    GameManager* gm = GameManager::Instance.Get();
    std::printf("%4ld  %6d  %13zu  %12zu  %14.1f  %12.1f  %7.1f\n", hour,
                gm ? gm->_levelIndex + 1 : 0, most, session.GetEngine().Objects().size(),
                total / static_cast<double>(end - start), worst,
                static_cast<double>(PeakMemoryKb()) / 1024);
    std::fflush(stdout);
    if (check && most > firstHourMost + firstHourMost / 4) {
      std::printf("soak: the scene grew from %zu objects at most in the first hour to %zu\n",
                  firstHourMost, most);
      status = 1;
    }
  }
  return status;
}

int PlayLevels(soulroad::GameSession& session, int levels, bool oneTemplate, bool check) {
  // Level templates grow with their number, and later levels replay them in a drawn order, so
  // memory is compared only where every level plays the same template: from its second play on
  // the scene holds what it held then, and memory should not grow any further.
  if (check && (!oneTemplate || levels < 3)) {
    std::fprintf(stderr, "soak: --levels --check needs --test-level and 3 levels or more\n");
    return 2;
  }
  session.Step(kFrame);
  LapWalker walker(session);
  long baseHeap = 0, baseResident = 0;
  std::printf("level  resident MB  heap in use MB  peak MB\n");
  for (int level = 1; level <= levels; ++level) {
    if (!walker.PlayLevel()) {
      std::printf("soak: level %d did not end, or the next one did not start\n", level);
      return 1;
    }
    const long resident = ResidentKb(), heap = HeapInUseKb();
    if (level == 2) baseHeap = heap, baseResident = resident;
    if (level == 2 || level == Zundral::content::kLevelTemplates || level % 50 == 0 ||
        level == levels) {
      std::printf("%5d  %11.1f  %14.1f  %7.1f\n", level, static_cast<double>(resident) / 1024,
                  static_cast<double>(heap) / 1024, static_cast<double>(PeakMemoryKb()) / 1024);
      std::fflush(stdout);
    }
    if (!check || level <= 2) continue;
    if (heap > baseHeap + baseHeap / 10) {
      std::printf("soak: the heap grew from %ld KB after level 2 to %ld KB after level %d\n",
                  baseHeap, heap, level);
      return 1;
    }
    if (!kSanitized && resident > baseResident + baseResident / 10) {
      std::printf("soak: memory grew from %ld KB after level 2 to %ld KB after level %d\n",
                  baseResident, resident, level);
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool byLevels = argc > 1 && std::string(argv[1]) == "--levels";
  double hours = argc > 1 && !byLevels ? std::atof(argv[1]) : 0;
  int levels = byLevels && argc > 2 ? std::atoi(argv[2]) : 0;
  uint32_t seed = 1;
  bool check = false;
  int testLevel = -1;
  for (int i = byLevels ? 3 : 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seed" && i + 1 < argc) seed = static_cast<uint32_t>(std::atol(argv[++i]));
    if (a == "--check") check = true;
    if (a == "--test-level" && i + 1 < argc) testLevel = std::atoi(argv[++i]);
  }
  if (byLevels ? !(levels > 0 && levels <= 100000) : !(hours > 0) || hours > 1000) {
    std::fprintf(stderr,
                 "usage: soulroad_soak HOURS [--seed N] [--check]  (HOURS up to 1000)\n"
                 "       soulroad_soak --levels N [--test-level T] [--seed N] [--check]  (N up to "
                 "100000)\n");
    return 2;
  }
  Log::SetQuiet(true);
  const std::string store = (std::filesystem::temp_directory_path() /
                             ("soulroad-soak-" + std::to_string(getpid()) + ".db"))
                                .string();
  int status = 0;
  {
    soulroad::SessionOptions options;
    options.prefsPath = store;
    options.seed = seed;
    options.scene.testLevel = testLevel;
    options.makeSound = [](const Time& clock) { return std::make_unique<Sound>(clock); };
    soulroad::GameSession session(options);
    Services& services = Services::Of(session.GetEngine());
    services.SetHaptics(std::make_unique<SentHaptics>());
    services.SetAnalytics(std::make_unique<SentAnalytics>());
    status = byLevels ? PlayLevels(session, levels, testLevel > 0, check)
                      : PlayHours(session, hours, seed, check);
  }
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store + suffix, ignored);
  return status;
}
