#include "engine/services/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace platform {
namespace {
// OnDestroy hooks may create objects while a scene unloads; they belong to the old scene too,
// but a hook that always spawns must not keep the unload going forever.
constexpr int kUnloadPasses = 8;
}  // namespace

SceneManager::SceneManager(Engine& engine) : _engine(&engine) {}

SceneManager::~SceneManager() = default;

SceneManager& SceneManager::Of(Engine& engine) { return engine.System<SceneManager>(); }

void SceneManager::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  Scene& scene = _scenes[buildIndex];
  scene.name = std::move(name);
  scene.builder = std::move(builder);
}

const SceneManager::Scene* SceneManager::FindScene(int buildIndex, const char* what) const {
  auto it = _scenes.find(buildIndex);
  if (it != _scenes.end()) return &it->second;
  Log::Write(std::string(what) + ": no scene has build index " + std::to_string(buildIndex) +
             "; nothing was loaded");
  return nullptr;
}

bool SceneManager::LoadFirstScene(int buildIndex) {
  const Scene* scene = FindScene(buildIndex, "LoadFirstScene");
  if (!scene) return false;
  if (_activeIndex >= 0) {
    Log::Write("LoadFirstScene: scene \"" + _activeName + "\" is already loaded; use LoadScene");
    return false;
  }
  _engine->GetTime().timeSinceLevelLoad = 0;
  _activeIndex = buildIndex;
  _activeName = scene->name;
  Build(*scene);
  return true;
}

bool SceneManager::LoadScene(int buildIndex) {
  if (!FindScene(buildIndex, "LoadScene")) return false;
  _pendingLoad = buildIndex;
  return true;
}

AsyncOperation* SceneManager::LoadSceneAsync(int buildIndex) {
  if (!FindScene(buildIndex, "LoadSceneAsync")) return nullptr;
  // The operation of the load before last, no longer readable, serves again.
  std::unique_ptr<AsyncOperation> op = std::move(_spare);
  if (op)
    *op = AsyncOperation{};
  else
    op = std::make_unique<AsyncOperation>();
  op->_buildIndex = buildIndex;
  _queue.push_back(std::move(op));
  return _queue.back().get();
}

void SceneManager::OnFrameBegin() {
  if (_queue.empty()) return;
  const Time& time = _engine->GetTime();
  AsyncOperation* current = nullptr;
  for (auto& op : _queue)
    if (op->_started) current = op.get();
  if (!current) {
    for (auto& op : _queue)
      if (!current || op->priority > current->priority) current = op.get();
    current->_started = true;
    current->_startedAt = time.unscaledTime;
  }
  double elapsed = time.unscaledTime - current->_startedAt;
  if (loadSeconds <= 0 || elapsed + 1e-6 >= loadSeconds) {
    current->_ready = true;
    current->progress = 0.9f;
  } else {
    current->progress = 0.9f * static_cast<float>(elapsed / loadSeconds);
  }
}

void SceneManager::OnEndOfFrame() {
  if (_activating) {
    ContinueActivation();
    return;
  }
  if (_pendingLoad >= 0) {
    int buildIndex = _pendingLoad;
    _pendingLoad = -1;
    Activate(buildIndex, nullptr);
    return;
  }
  for (size_t i = 0; i < _queue.size(); ++i) {
    if (!_queue[i]->_ready || !_queue[i]->allowSceneActivation) continue;
    // Out of the queue first: hooks run during the switch may request more loads.
    std::unique_ptr<AsyncOperation> op = std::move(_queue[i]);
    _queue.erase(_queue.begin() + static_cast<long>(i));
    int buildIndex = op->_buildIndex;
    if (op->activateOverFrames) {
      auto it = _scenes.find(buildIndex);
      if (it == _scenes.end()) return;
      // A copy: the builder may re-register its own scene while it runs.
      _activatingScene = it->second;
      _activating = std::move(op);
      _built = false;
      UnloadObjects();
      return;
    }
    Activate(buildIndex, std::move(op));
    return;
  }
}

void SceneManager::Activate(int buildIndex, std::unique_ptr<AsyncOperation> op) {
  auto it = _scenes.find(buildIndex);
  if (it == _scenes.end()) return;
  // A copy: the builder may re-register its own scene while it runs.
  Scene scene = it->second;
  UnloadObjects();
  _engine->GetTime().timeSinceLevelLoad = 0;
  _activeIndex = buildIndex;
  _activeName = scene.name;
  Build(scene);
  Finish(std::move(op));
}

void SceneManager::ContinueActivation() {
  if (!_built) {
    _built = true;
    _engine->GetTime().timeSinceLevelLoad = 0;
    _activeIndex = _activating->_buildIndex;
    _activeName = _activatingScene.name;
    if (_activatingScene.builder)
      _engine->BuildAsleep([&] { _activatingScene.builder(*_engine); }, _asleep);
    return;
  }
  _engine->WakeBuilt(_asleep);
  Finish(std::move(_activating));
}

void SceneManager::Finish(std::unique_ptr<AsyncOperation> op) {
  // The previous finished operation ends here for its callers, as they were told, and serves
  // the next load (made now after the first load, so that no later one allocates).
  _spare = std::move(_finished);
  if (op && !_spare) _spare = std::make_unique<AsyncOperation>();
  _finished = std::move(op);
  if (_finished) {
    _finished->progress = 1;
    _finished->isDone = true;
  }
}

void SceneManager::UnloadObjects() {
  // A copy of the systems' list: a hook may make a system.
  _systems = _engine->Systems();
  for (EngineSystem* system : _systems) system->OnSceneUnloading();
  DestroySceneObjects();
  _systems = _engine->Systems();
  for (EngineSystem* system : _systems) system->OnSceneUnloaded();
}

void SceneManager::DestroySceneObjects() {
  std::vector<Ref<SceneObject>>& doomed = _doomed;
  for (int pass = 0; pass < kUnloadPasses; ++pass) {
    doomed.clear();
    for (auto& o : _engine->Objects())
      if (!o->Parent() && !o->keepAcrossLoads) doomed.emplace_back(o.get());
    if (doomed.empty()) return;
    _engine->DestroyImmediate(doomed);
  }
  Log::Write("Scene unload: objects kept creating objects while being destroyed; " +
             std::to_string(doomed.size()) + " of them stay in the new scene");
  doomed.clear();
}

void SceneManager::Build(const Scene& scene) {
  if (!scene.builder) return;
  // One build: every object of the scene wakes after the whole scene is in place.
  _engine->Build([&] { scene.builder(*_engine); });
}

}  // namespace platform
