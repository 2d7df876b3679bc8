#include "engine/pool/ObjectPool.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace platform {
namespace {
// Destroy is deferred: a copy under a doomed object goes with it at the end of the frame.
bool Doomed(const SceneObject& obj) {
  for (const SceneObject* o = &obj; o; o = o->Parent())
    if (o->IsDestroyRequested()) return true;
  return false;
}
}  // namespace

ObjectPool::ObjectPool(Engine& engine) : _engine(engine) {}

void ObjectPool::OnShutdown() {
  _timed.clear();
  _origins.clear();
  _kinds.clear();
}

ObjectPool::Origin* ObjectPool::OriginOf(const SceneObject* obj) {
  return const_cast<Origin*>(static_cast<const ObjectPool*>(this)->OriginOf(obj));
}

const ObjectPool::Origin* ObjectPool::OriginOf(const SceneObject* obj) const {
  if (!obj) return nullptr;
  LifeId id = obj->GetLifeId();
  if (id.slot >= _origins.size()) return nullptr;
  const Origin& o = _origins[id.slot];
  return o.id == id && o.key ? &o : nullptr;
}

SceneObject* ObjectPool::Spawn(const Template& tmpl, Vec3 position, Quat rotation,
                               SceneObject* parent) {
  return Take(tmpl, position, rotation, parent, false);
}

SceneObject* ObjectPool::SpawnAsNew(const Template& tmpl, Vec3 position, Quat rotation,
                                    SceneObject* parent) {
  return Take(tmpl, position, rotation, parent, true);
}

SceneObject* ObjectPool::Take(const Template& tmpl, Vec3 position, Quat rotation,
                              SceneObject* parent, bool asNew) {
  if (auto it = _kinds.find(tmpl.Key()); it != _kinds.end()) {
    auto& waiting = it->second.idle;
    while (!waiting.empty()) {
      SceneObject* obj = waiting.back().Get();
      waiting.pop_back();
      Origin* origin = OriginOf(obj);
      if (!origin || !origin->idle) continue;
      origin->idle = false;
      // Switched back on by someone else, or about to be destroyed: no longer ours to hand out.
      if (obj->ActiveSelf() || Doomed(*obj)) continue;
      obj->SetParent(parent, false);
      obj->SetPosition(position);
      obj->SetRotation(rotation);
      obj->SetActive(true);
      return obj;
    }
  }
  return Build(tmpl, position, rotation, parent, asNew);
}

SceneObject* ObjectPool::Build(const Template& tmpl, Vec3 position, Quat rotation,
                               SceneObject* parent, bool asNew) {
  SceneObject* obj = _engine.Instantiate(tmpl, position, rotation, parent);
  if (!obj) return nullptr;
  // Building is when the records of copies gone are taken back, so that they stay bounded by
  // the copies that exist at once, however many scenes have come and gone.
  Sweep();
  Kind& kind = _kinds[tmpl.Key()];
  if (!kind.tmpl) kind.tmpl = tmpl;
  LifeId id = obj->GetLifeId();
  if (id.slot >= _origins.size()) _origins.resize(id.slot + 1);
  Origin& origin = _origins[id.slot];
  Forget(origin);  // a copy gone whose slot this one took
  origin.id = id;
  origin.key = tmpl.Key();
  kind.copies.emplace_back(obj);
  // Room for every copy to be idle at once, taken while building: putting them all back at a
  // scene's unload then allocates nothing.
  if (kind.idle.capacity() < kind.copies.capacity()) kind.idle.reserve(kind.copies.capacity());
  if (asNew) {
    // Woken but not yet started: what the copy is before its first frame.
    if (kind.spare.empty()) {
      origin.built = std::make_unique<BuiltState>();
    } else {
      origin.built = std::move(kind.spare.back());
      kind.spare.pop_back();
    }
    origin.built->Capture(*obj);
  }
  return obj;
}

void ObjectPool::Forget(Origin& origin) {
  if (origin.built)
    if (auto it = _kinds.find(origin.key); it != _kinds.end())
      it->second.spare.push_back(std::move(origin.built));
  origin = {};
}

void ObjectPool::Prune(Kind& kind) {
  std::erase_if(kind.idle, [](const Ref<SceneObject>& copy) { return !copy; });
  std::erase_if(kind.copies, [this](const Ref<SceneObject>& copy) {
    if (copy) return false;
    const LifeId id = copy.Id();
    if (id.slot < _origins.size() && _origins[id.slot].id == id) Forget(_origins[id.slot]);
    return true;
  });
}

void ObjectPool::Sweep() {
  for (auto& [key, kind] : _kinds) Prune(kind);
  // Only the pool holds the template and no copy is left: nothing can ask for it again.
  std::erase_if(_kinds, [](const auto& entry) {
    return entry.second.tmpl.Holders() == 1 && entry.second.copies.empty();
  });
}

void ObjectPool::Despawn(SceneObject* obj) {
  if (!obj) return;
  Origin* origin = OriginOf(obj);
  if (!origin) {
    _engine.Destroy(obj);
    return;
  }
  if (origin->idle) return;
  // Out of play now: a timed despawn still waiting must not reach the copy's next use.
  std::erase_if(_timed, [obj](const TimedDespawn& t) { return t.object.Get() == obj; });
  // Marked first: an OnDisable handler despawning it again must not queue it twice.
  origin->idle = true;
  const void* key = origin->key;
  obj->SetActive(false);
  if (origin->built) {
    origin->built->Restore();
    if (!reuseAsNew) {
      Forget(*origin);
      _engine.Destroy(obj);
      return;
    }
  }
  _kinds[key].idle.emplace_back(obj);
}

void ObjectPool::OnSceneUnloading() {
  // By key and index: a despawn's hooks may spawn copies, of new templates too.
  _unloadKeys.clear();
  for (const auto& entry : _kinds) _unloadKeys.push_back(entry.first);
  for (const void* key : _unloadKeys) {
    for (size_t i = 0;; ++i) {
      auto it = _kinds.find(key);
      if (it == _kinds.end() || i >= it->second.copies.size()) break;
      SceneObject* obj = it->second.copies[i].Get();
      Origin* origin = OriginOf(obj);
      if (!origin || !origin->built || Doomed(*obj)) continue;
      const LifeId id = origin->id;
      Despawn(obj);
      // Put back as built, it may stand under an object of the scene going now.
      origin = OriginOf(obj);
      if (origin && origin->id == id && origin->idle) {
        obj->SetParent(nullptr, false);
        obj->keepAcrossLoads = true;
      }
    }
  }
}

void ObjectPool::OnSceneUnloaded() {
  _unloadKeys.clear();
  for (auto& [key, kind] : _kinds) {
    Prune(kind);
    if (kind.tmpl.Holders() == 1) _unloadKeys.push_back(key);
  }
  // Nothing can ask for these copies again.
  for (const void* key : _unloadKeys) {
    for (;;) {
      auto it = _kinds.find(key);
      if (it == _kinds.end()) break;
      Prune(it->second);
      if (it->second.copies.empty()) break;
      SceneObject* obj = it->second.copies.back().Get();
      _engine.DestroyImmediate(obj);
    }
  }
  Sweep();
}

void ObjectPool::Despawn(SceneObject* obj, float delaySeconds) {
  if (!obj) return;
  const Origin* origin = OriginOf(obj);
  if (!origin) {
    _engine.Destroy(obj, delaySeconds);
    return;
  }
  if (origin->idle) return;
  _timed.push_back({obj, _engine.GetTime().time + delaySeconds});
}

void ObjectPool::OnEndOfFrame() {
  // The same clock test as the engine's timed destroys, so that a copy leaves in the frame a
  // destroyed one would have. A despawn drops the other waits for its copy and may run hooks
  // that ask for more, so the search starts over after each.
  auto due = [this](const TimedDespawn& t) { return !t.object || _engine.IsDue(t.atTime); };
  for (auto it = std::find_if(_timed.begin(), _timed.end(), due); it != _timed.end();
       it = std::find_if(_timed.begin(), _timed.end(), due)) {
    SceneObject* obj = it->object.Get();
    _timed.erase(it);
    if (obj) Despawn(obj);
  }
}

void ObjectPool::Prewarm(const Template& tmpl, int count) {
  for (int have = CopyCount(tmpl); have < count; ++have) {
    SceneObject* copy = Build(tmpl, Vec3(0), Quat(1, 0, 0, 0), nullptr, true);
    if (!copy) return;
    Despawn(copy);
  }
}

int ObjectPool::CopyCount(const Template& tmpl) {
  auto it = _kinds.find(tmpl.Key());
  if (it == _kinds.end()) return 0;
  Prune(it->second);
  int count = 0;
  for (const Ref<SceneObject>& copy : it->second.copies)
    if (const Origin* o = OriginOf(copy.Get()); o && o->built) ++count;
  return count;
}

int ObjectPool::PooledCount(const Template& tmpl) const {
  auto it = _kinds.find(tmpl.Key());
  if (it == _kinds.end()) return 0;
  int count = 0;
  for (const Ref<SceneObject>& ref : it->second.idle) {
    const SceneObject* obj = ref.Get();
    if (!obj || obj->ActiveSelf() || Doomed(*obj)) continue;
    if (const Origin* o = OriginOf(obj); o && o->idle) ++count;
  }
  return count;
}

bool ObjectPool::IsIdle(const SceneObject& obj) const {
  const Origin* o = OriginOf(&obj);
  return o && o->idle;
}

bool ObjectPool::Holds(const SceneObject& obj) const { return OriginOf(&obj) != nullptr; }

int ObjectPool::BuiltStateCount() const {
  size_t count = 0;
  for (const auto& [key, kind] : _kinds) count += kind.spare.size();
  for (const Origin& o : _origins) count += o.built != nullptr;
  return static_cast<int>(count);
}

}  // namespace platform
