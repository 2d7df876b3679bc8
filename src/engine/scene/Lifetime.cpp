#include "engine/scene/Lifetime.h"

namespace platform {

LifeId LifetimeTable::Acquire() {
  auto& gens = _generations;
  auto& freeSlots = _freeSlots;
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
  _generations[id.slot] += 1;  // even: dead; every Ref to the old generation now reads empty
  _freeSlots.push_back(id.slot);
}

}  // namespace platform
