#include "engine/scene/Random.h"

#include "engine/scene/Engine.h"

namespace platform {

std::mt19937& Random::Engine() {
  if (platform::Engine* current = platform::Engine::CurrentOrNull())
    return current->RandomGenerator();
  static std::mt19937 process(5489u);
  return process;
}

void Random::InitState(uint32_t seed) { Engine().seed(seed); }
Random::State Random::GetState() { return State{Engine()}; }
void Random::SetState(const State& state) { Engine() = state.engine; }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Draw in 64 bits so that the span of any int pair fits; the modulo bias is below 2^-32.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  uint64_t draw = (static_cast<uint64_t>(Engine()()) << 32) | Engine()();
  return static_cast<int>(min + static_cast<int64_t>(draw % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
  auto bits = static_cast<uint32_t>(Engine()() >> 8);
  return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace platform
