#include "platform/Lifetime.h"

namespace platform {

std::vector<uint32_t>& LifetimeTable::Generations() {
  static std::vector<uint32_t> generations(1, 0);  // slot 0 stays "nothing"
  return generations;
}

std::vector<uint32_t>& LifetimeTable::FreeSlots() {
  static std::vector<uint32_t> freeSlots;
  return freeSlots;
}

LifeId LifetimeTable::Acquire() {
  auto& gens = Generations();
  auto& freeSlots = FreeSlots();
  uint32_t slot;
  if (!freeSlots.empty()) {
    slot = freeSlots.back();
    freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(gens.size());
    gens.push_back(0);
  }
  gens[slot] += 1;  // odd: alive
  return {slot, gens[slot]};
}

void LifetimeTable::Release(LifeId id) {
  auto& gens = Generations();
  gens[id.slot] += 1;  // even: dead; every Ref to the old generation now reads empty
  FreeSlots().push_back(id.slot);
}

}  // namespace platform
