/*
 * Works through the requests in the order added, raising the pool's copy count by one for the
 * first unmet one.
 */
#include "engine/pool/PoolPrewarm.h"

#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"

namespace platform {

void PoolPrewarm::Add(const Template& tmpl, int count) { _wanted.push_back({&tmpl, count, 0}); }

bool PoolPrewarm::Wanting(const Wanted& w, ObjectPool& pool) {
  return w.built < w.count && pool.CopyCount(*w.tmpl) < w.count;
}

bool PoolPrewarm::Done() {
  ObjectPool& pool = ObjectPool::Of(GetEngine());
  for (const Wanted& w : _wanted)
    if (Wanting(w, pool)) return false;
  return true;
}

void PoolPrewarm::Start() { _startFrame = GetEngine().GetTime().frameCount; }

void PoolPrewarm::Update() {
  // Starts run before updates in a frame, so the first Update shares Start's frame.
  if (GetEngine().GetTime().frameCount == _startFrame) return;
  ObjectPool& pool = ObjectPool::Of(GetEngine());
  for (Wanted& w : _wanted) {
    if (!Wanting(w, pool)) continue;
    // With 1 copy of 3, this asks for 2.
    pool.Prewarm(*w.tmpl, pool.CopyCount(*w.tmpl) + 1);
    ++w.built;
    return;
  }
  SetEnabled(false);
}

}  // namespace platform
