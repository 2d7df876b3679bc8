#pragma once
// The one shared random generator of the game: the current engine's (Engine::RandomGenerator),
// or the process's while no engine is alive. A new engine's generator starts from the state of
// the one current at its making, so seeding before an engine is built seeds it. Its whole
// state can be saved and restored, so a seeded side draw can leave the shared sequence exactly
// where it was.
#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  struct State {
    std::mt19937 engine;
  };

  /// Re-initialises the generator from a seed.
  static void InitState(uint32_t seed);
  static State GetState();
  static void SetState(const State& state);
  /// Integer from min to max, max excluded (min when max <= min).
  static int Range(int min, int max);
  /// Float from min to max, both ends included.
  static float Range(float min, float max);
  /// Float from 0 to 1, both ends included.
  static float Value();

 private:
  static std::mt19937& Engine();
};

}  // namespace platform
