#include "engine/scene/Engine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "engine/scene/Random.h"

namespace platform {
namespace {
// Plain globals, not thread-locals: by the thread rule one thread at a time runs engine code.
Engine* g_newest = nullptr;  // the tail of the list of engines alive
Engine* g_active = nullptr;  // the engine stepping or building now
}  // namespace

Engine::ActiveScope::ActiveScope(Engine* engine) : _previous(g_active) { g_active = engine; }
Engine::ActiveScope::~ActiveScope() { g_active = _previous; }

// A new engine's generator goes on from where the shared one stands, so a seed set before the
// engine is made holds for it too.
Engine::Engine() : _random(Random::GetState().engine) { LinkNewest(); }

Engine::~Engine() {
  AssertOwner();
  {
    ActiveScope active(this);  // teardown hooks reach this engine, not the newest
    for (auto& s : _systems) s->OnShutdown();
    _routines.Clear();
    // Destroy roots; each takes its subtree along.
    while (!_objects.empty()) {
      SceneObject* root = _objects.back().get();
      while (root->Parent()) root = root->Parent();
      DestroyImmediate(root);
    }
    _systems.clear();
    _ownedSystems.clear();
  }
  Unlink();
}

void Engine::LinkNewest() {
  _older = g_newest;
  _newer = nullptr;
  if (g_newest) g_newest->_newer = this;
  g_newest = this;
}

void Engine::Unlink() {
  if (_older) _older->_newer = _newer;
  if (_newer) _newer->_older = _older;
  if (g_newest == this) g_newest = _older;
  if (g_active == this) g_active = nullptr;
  _older = _newer = nullptr;
}

void Engine::TakeOver() {
#ifndef NDEBUG
  _owner = std::this_thread::get_id();
#endif
  Unlink();
  LinkNewest();
}

#ifndef NDEBUG
void Engine::OwnerMismatch() {
  std::fprintf(stderr,
               "soulroad: an engine was used by a thread that does not own it; hand it over "
               "with Engine::TakeOver\n");
  std::abort();
}
#endif

Engine& Engine::Current() {
  Engine* engine = CurrentOrNull();
  assert(engine && "no engine alive");
  return *engine;
}
Engine* Engine::CurrentOrNull() { return g_active ? g_active : g_newest; }

void Engine::AddSystem(std::unique_ptr<EngineSystem> system, int rank) {
  // After every system of a lower or equal rank: unlisted systems keep their first-use order.
  auto at = std::upper_bound(_systemRanks.begin(), _systemRanks.end(), rank);
  auto index = at - _systemRanks.begin();
  _systemRanks.insert(at, rank);
  _systems.insert(_systems.begin() + index, system.get());
  _ownedSystems.push_back(std::move(system));
}

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
  AssertOwner();
  _objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject* obj = _objects.back().get();
  obj->_slot = _objects.size() - 1;
  if (parent) obj->SetParent(parent, false);
  return obj;
}

SceneObject* Engine::Instantiate(const Template& tmpl, SceneObject* parent) {
  AssertOwner();
  ActiveScope active(this);
  ++_buildDepth;
  SceneObject* root = tmpl(*this);
  if (root && parent) root->SetParent(parent, false);
  --_buildDepth;
  if (root && _buildDepth == 0) WakeTree(root);
  return root;
}

SceneObject* Engine::Instantiate(const Template& tmpl, const Vec3& position, const Quat& rotation,
                                 SceneObject* parent) {
  AssertOwner();
  ActiveScope active(this);
  ++_buildDepth;
  SceneObject* root = tmpl(*this);
  if (root) {
    if (parent) root->SetParent(parent, false);
    root->SetPosition(position);
    root->SetRotation(rotation);
  }
  --_buildDepth;
  if (root && _buildDepth == 0) WakeTree(root);
  return root;
}

void Engine::Build(const std::function<void()>& build) {
  if (_buildDepth > 0) {
    // Inside another build: what this one makes wakes with that one.
    ActiveScope active(this);
    ++_buildDepth;
    build();
    --_buildDepth;
    return;
  }
  // The lists are taken from the last build (a build from a hook inside this one makes its
  // own), so a scene built again allocates none.
  std::vector<Ref<SceneObject>> roots = std::move(_buildRoots);
  BuildAsleep(build, roots);
  WakeBuilt(roots);
  _buildRoots = std::move(roots);
}

void Engine::BuildAsleep(const std::function<void()>& build, std::vector<Ref<SceneObject>>& roots) {
  AssertOwner();
  ActiveScope active(this);
  roots.clear();
  size_t firstNew = _objects.size();
  ++_buildDepth;
  build();
  --_buildDepth;
  // The top of each new subtree: waking it takes the children along.
  std::vector<SceneObject*> built = std::move(_buildObjects);
  built.clear();
  for (size_t i = firstNew; i < _objects.size(); ++i)
    if (_objects[i]) built.push_back(_objects[i].get());
  std::sort(built.begin(), built.end());
  for (size_t i = firstNew; i < _objects.size(); ++i)
    if (_objects[i] && !std::binary_search(built.begin(), built.end(), _objects[i]->Parent()))
      roots.emplace_back(_objects[i].get());
  _buildObjects = std::move(built);
}

void Engine::WakeBuilt(std::vector<Ref<SceneObject>>& roots) {
  AssertOwner();
  ActiveScope active(this);
  for (auto& r : roots)
    if (SceneObject* o = r.Get()) WakeTree(o);
  roots.clear();
}

void Engine::OnComponentAttached(Component* c) {
  auto join = [c](std::vector<Component*>& list, uint32_t& slot) {
    slot = static_cast<uint32_t>(list.size());
    list.push_back(c);
  };
  if (c->_hooks & SceneObject::kHookUpdate) join(_updateList, c->_listSlots[0]);
  if (c->_hooks & SceneObject::kHookLateUpdate) join(_lateUpdateList, c->_listSlots[1]);
  if (c->_hooks & SceneObject::kHookFixedUpdate) join(_fixedUpdateList, c->_listSlots[2]);
  if (_buildDepth == 0 && c->Object().ActiveInHierarchy()) ActivateComponent(c);
}

void Engine::ActivateComponent(Component* c) {
  if (c->_destroyRequested) return;
  if (!c->_awoken) {
    c->_awoken = true;
    c->Awake();
  }
  // Awake may have deactivated the object or disabled the component.
  if (c->_enabled && !c->_enableCalled && c->Object().ActiveInHierarchy()) {
    c->_enableCalled = true;
    c->OnEnable();
    QueueStart(c);
  }
}

void Engine::DeactivateComponent(Component* c) {
  if (c->_enableCalled) {
    c->_enableCalled = false;
    c->OnDisable();
  }
}

void Engine::WakeTree(SceneObject* root) {
  if (!root->ActiveInHierarchy() || root->_destroyRequested) return;
  // Hooks may add components or children: walk by index and re-check bounds.
  for (size_t i = 0; i < root->_components.size(); ++i) {
    Component* c = root->_components[i].get();
    if (!root->ActiveInHierarchy()) return;
    if (c->_enabled || !c->_awoken) ActivateComponent(c);
  }
  for (size_t i = 0; i < root->_children.size(); ++i) WakeTree(root->_children[i]);
}

void Engine::QueueStart(Component* c) {
  if (c->_started || c->_pendingStart) return;
  c->_pendingStart = true;
  _startQueue.emplace_back(c);
}

void Engine::RunStarts() {
  // Starts may create objects whose components start in this same pass.
  for (size_t i = 0; i < _startQueue.size(); ++i) {
    Component* c = _startQueue[i].Get();
    if (!c) continue;
    c->_pendingStart = false;
    if (c->_started || c->_destroyRequested || !c->IsActiveAndEnabled()) continue;
    c->_started = true;
    c->Start();
  }
  _startQueue.clear();
}

void Engine::Dispatch(std::vector<Component*>& list, void (Component::*hook)()) {
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c || !c->_started || !c->_enableCalled) continue;
    (c->*hook)();
  }
}

void Engine::RunFixedSteps() {
  _time.fixedAccumulator += _time.deltaTime;
  // A guard against a zero or tiny fixed step turning into an endless loop.
  int guard = 0;
  while (_time.fixedDeltaTime > 0 && _time.fixedAccumulator + 1e-7 >= _time.fixedDeltaTime &&
         guard++ < 64) {
    _time.fixedAccumulator -= _time.fixedDeltaTime;
    _time.inFixedStep = true;
    float frameDelta = _time.deltaTime;
    _time.deltaTime = _time.fixedDeltaTime;
    Dispatch(_fixedUpdateList, &Component::FixedUpdate);
    for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFixedStep(_time.fixedDeltaTime);
    _time.deltaTime = frameDelta;
    _time.inFixedStep = false;
  }
  if (guard >= 64) _time.fixedAccumulator = 0;
}

void Engine::Step(float realDeltaSeconds) {
  AssertOwner();
  ActiveScope active(this);
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnFrameBegin();
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnInputEvents();

  _time.frameCount += 1;
  _time.unscaledDeltaTime = std::max(0.0f, realDeltaSeconds);
  _time.unscaledTime += _time.unscaledDeltaTime;
  _time.deltaTime = std::min(_time.unscaledDeltaTime, _time.maximumDeltaTime) * _time.timeScale;
  _time.time += _time.deltaTime;
  _time.timeSinceLevelLoad += _time.deltaTime;

  RunStarts();
  RunFixedSteps();
  RunStarts();  // components created by physics events start before their first Update
  Dispatch(_updateList, &Component::Update);
  _routines.Tick(_time);
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnAfterRoutines();
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnAnimate();
  Dispatch(_lateUpdateList, &Component::LateUpdate);
  ProcessDestroys();
  for (size_t i = 0; i < _systems.size(); ++i) _systems[i]->OnEndOfFrame();
  CompactLists();
}

void Engine::Destroy(SceneObject* obj) {
  if (!obj || obj->_destroyRequested) return;
  obj->_destroyRequested = true;
  _destroyQueue.emplace_back(obj);
}

void Engine::Destroy(SceneObject* obj, float delaySeconds) {
  if (!obj) return;
  if (delaySeconds <= 0) return Destroy(obj);
  _timedDestroys.push_back({Ref<SceneObject>(obj), _time.time + delaySeconds});
}

void Engine::Destroy(Component* component) {
  if (!component || component->_destroyRequested) return;
  component->_destroyRequested = true;
  component->Object().HierarchyChanged();  // searches by type no longer find it
  _componentDestroyQueue.emplace_back(component);
}

void Engine::ProcessDestroys() {
  for (size_t i = 0; i < _timedDestroys.size();) {
    auto& td = _timedDestroys[i];
    if (!td.object) {
      _timedDestroys.erase(_timedDestroys.begin() + static_cast<long>(i));
    } else if (IsDue(td.atTime)) {
      Destroy(td.object.Get());
      _timedDestroys.erase(_timedDestroys.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // OnDestroy hooks may destroy more; keep going until the queues are empty.
  ++_destroyDepth;
  while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
    // The batch being destroyed swaps with the queue, so both keep their room between frames.
    std::vector<Ref<Component>>& components = _destroyingComponents;
    components.swap(_componentDestroyQueue);
    for (auto& ref : components) {
      Component* c = ref.Get();
      if (!c) continue;
      SceneObject& owner = c->Object();
      DeactivateComponent(c);
      if (c->_awoken) c->OnDestroy();
      _routines.StopOwnedBy(c->GetLifeId());
      ForgetComponent(c);
      auto& list = owner._components;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
    }
    components.clear();
    std::vector<Ref<SceneObject>>& objects = _destroyingObjects;
    objects.swap(_destroyQueue);
    for (auto& ref : objects)
      if (SceneObject* o = ref.Get()) DestroyImmediate(o);
    objects.clear();
  }
  --_destroyDepth;
  CloseObjectGaps();
}

void Engine::DestroyImmediate(SceneObject* obj) {
  if (!obj) return;
  obj->_destroyRequested = true;
  if (obj->_parent) obj->_parent->DetachChild(obj);
  obj->_parent = nullptr;
  ++_destroyDepth;
  DestroyTree(obj);
  --_destroyDepth;
  CloseObjectGaps();
}

void Engine::DestroyImmediate(const std::vector<Ref<SceneObject>>& objects) {
  ++_destroyDepth;
  for (const Ref<SceneObject>& ref : objects)
    if (SceneObject* o = ref.Get()) DestroyImmediate(o);
  --_destroyDepth;
  CloseObjectGaps();
}

void Engine::DestroyTree(SceneObject* obj) {
  while (!obj->_children.empty()) {
    SceneObject* child = obj->_children.back();
    obj->_children.pop_back();
    child->_parent = nullptr;
    child->_destroyRequested = true;
    DestroyTree(child);
  }
  for (auto& c : obj->_components) {
    c->_destroyRequested = true;
    DeactivateComponent(c.get());
  }
  for (auto& c : obj->_components) {
    if (c->_awoken) c->OnDestroy();
    _routines.StopOwnedBy(c->GetLifeId());
    ForgetComponent(c.get());
  }
  // The object's slot is emptied now and the list closed up once the destroying is done
  // (CloseObjectGaps), so that a road set's hundreds of objects cost one pass over the list.
  if (obj->_slot < _objects.size() && _objects[obj->_slot].get() == obj) {
    std::unique_ptr<SceneObject> doomed = std::move(_objects[obj->_slot]);
    _objectGaps = true;
    doomed.reset();
  }
}

void Engine::CloseObjectGaps() {
  if (!_objectGaps || _destroyDepth > 0) return;
  _objectGaps = false;
  size_t kept = 0;
  for (size_t i = 0; i < _objects.size(); ++i) {
    if (!_objects[i]) continue;
    if (i != kept) _objects[kept] = std::move(_objects[i]);
    _objects[kept]->_slot = kept;
    ++kept;
  }
  _objects.resize(kept);
}

void Engine::ForgetComponent(Component* c) {
  auto clear = [c](std::vector<Component*>& list, uint32_t slot) {
    if (slot < list.size() && list[slot] == c) list[slot] = nullptr;
  };
  if (c->_hooks & SceneObject::kHookUpdate) clear(_updateList, c->_listSlots[0]);
  if (c->_hooks & SceneObject::kHookLateUpdate) clear(_lateUpdateList, c->_listSlots[1]);
  if (c->_hooks & SceneObject::kHookFixedUpdate) clear(_fixedUpdateList, c->_listSlots[2]);
  _listsDirty = true;
}

void Engine::CompactLists() {
  if (!_listsDirty) return;
  _listsDirty = false;
  std::vector<Component*>* lists[] = {&_updateList, &_lateUpdateList, &_fixedUpdateList};
  for (int k = 0; k < 3; ++k) {
    std::vector<Component*>& list = *lists[k];
    size_t kept = 0;
    for (Component* c : list) {
      if (!c) continue;
      c->_listSlots[k] = static_cast<uint32_t>(kept);
      list[kept++] = c;
    }
    list.resize(kept);
  }
}

SceneObject* Engine::FindObject(const std::string& name) const {
  for (auto& o : _objects)
    if (o && o->name == name) return o.get();
  return nullptr;
}

SceneObject* Engine::FindShownObject(const std::string& name) const {
  for (auto& o : _objects)
    if (o && o->name == name && o->ActiveInHierarchy()) return o.get();
  return FindObject(name);
}

}  // namespace platform
