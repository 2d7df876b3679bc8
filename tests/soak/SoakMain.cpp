// The soak: plays random but valid sessions of the real game for hours of simulated time (walks,
// stops, purchases, merges, the settings screen, the next level after each win) on a saved game
// of its own, and reports, for every simulated hour, the scene's object count, the logic's cost
// per frame and the process's peak memory.
//
//   soulroad_soak HOURS [--seed N] [--check]
//
// --check makes it a test: it fails (status 1) when an hour's largest scene has grown past a
// quarter over the first hour's. The costs are reported, never checked: they depend on the
// machine.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "app/GameSession.h"
#include "flow/GameManager.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/ui/RectTransform.h"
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

long PeakMemoryKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  double hours = argc > 1 ? std::atof(argv[1]) : 0;
  uint32_t seed = 1;
  bool check = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seed" && i + 1 < argc) seed = static_cast<uint32_t>(std::atol(argv[++i]));
    if (a == "--check") check = true;
  }
  if (!(hours > 0) || hours > 1000) {
    std::fprintf(stderr, "usage: soulroad_soak HOURS [--seed N] [--check]  (HOURS up to 1000)\n");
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
    soulroad::GameSession session(options);
    RandomPlayer player(session, seed);
    const long frames = static_cast<long>(hours * kFramesAnHour);
    size_t firstHourMost = 0;
    std::printf(
        "hour  levels  objects(most)  objects(end)  logic us/frame (mean, worst)  peak MB\n");
    for (long start = 0, hour = 1; start < frames; start += kFramesAnHour, ++hour) {
      size_t most = 0;
      double total = 0, worst = 0;
      const long end = std::min(frames, start + kFramesAnHour);
      for (long f = start; f < end; ++f) {
        player.BeforeFrame();
        auto t0 = std::chrono::steady_clock::now();
        session.Step(kFrame);
        double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                        .count();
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
  }
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store + suffix, ignored);
  return status;
}
