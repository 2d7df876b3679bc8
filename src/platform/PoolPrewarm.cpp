/*
 * Spreads the building of pooled copies over frames: Start notes the frame, and each Update in a
 * later frame requests at most one more copy, until no entry is short and the component disables
 * itself.
 */
#include "platform/PoolPrewarm.h"

#include "platform/Engine.h"
#include "platform/ObjectPool.h"

namespace platform {

// Keeps the template's address, so the template must outlive this entry.
void PoolPrewarm::Add(const Template& tmpl, int count) { _wanted.push_back({&tmpl, count, 0}); }

bool PoolPrewarm::Done() {
  ObjectPool& pool = ObjectPool::Of(GetEngine());
  for (const Wanted& w : _wanted)
    if (w.built < w.count && pool.CopyCount(*w.tmpl) < w.count) return false;
  return true;
}

void PoolPrewarm::Start() { _startFrame = GetEngine().GetTime().frameCount; }

void PoolPrewarm::Update() {
  if (GetEngine().GetTime().frameCount == _startFrame) return;
  ObjectPool& pool = ObjectPool::Of(GetEngine());
  for (Wanted& w : _wanted) {
    int have = pool.CopyCount(*w.tmpl);
    if (w.built >= w.count || have >= w.count) continue;
    pool.Prewarm(*w.tmpl, have + 1);
    ++w.built;
    return;
  }
  SetEnabled(false);
}

}  // namespace platform
