#pragma once
// Scenes by build index: each is a builder function that creates the scene's objects. Loading
// one destroys every root object not flagged keepAcrossLoads, resets Time::timeSinceLevelLoad
// and runs the builder as one build, so no component wakes before the whole scene exists.
// Async loads simulate background work over unscaled time and can hold back their activation.
// Every load takes effect at the end of a frame (OnEndOfFrame), when no component hook runs.
//
// keepAcrossLoads is read on root objects only; a flagged child goes with its root.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/EngineSystem.h"
#include "engine/scene/Lifetime.h"

namespace platform {

class Engine;
class SceneObject;

using SceneBuilder = std::function<void(Engine&)>;

/// A plain setting for front ends that load on a thread; the simulated loading ignores it.
enum class ThreadPriority { Low, BelowNormal, Normal, High };

/// An async scene load, owned by the SceneManager. Callers poll it; it stays valid until the
/// load after it has finished.
class AsyncOperation {
 public:
  /// 0 to 0.9 while loading, 1 once the scene is active. Written by the SceneManager.
  float progress = 0;
  /// While false the load stops at 0.9 and the current scene stays.
  bool allowSceneActivation = true;
  /// True once the scene is active. Written by the SceneManager.
  bool isDone = false;
  /// Among loads still waiting to begin, the highest begins first.
  int priority = 0;
  /// Off, the scene changes at one end of frame. On, over three: the old scene goes at the
  /// first, the new one is built (asleep) at the second and wakes at the third, so no frame
  /// carries the whole change. Only for a load that covers the screen meanwhile: the frames in
  /// between show neither scene.
  bool activateOverFrames = false;

 private:
  friend class SceneManager;
  int _buildIndex = -1;
  bool _started = false;
  bool _ready = false;    // the simulated work is done; only activation is left
  double _startedAt = 0;  // Time::unscaledTime when the work began
};

class SceneManager final : public EngineSystem {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager() override;

  /// The engine's scene manager, created with no scenes on first use.
  static SceneManager& Of(Engine& engine);

  /// Adds or replaces the scene at buildIndex.
  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  bool HasScene(int buildIndex) const { return _scenes.count(buildIndex) != 0; }

  /// The loaded scene's build index, -1 before the first load.
  int ActiveSceneBuildIndex() const { return _activeIndex; }
  /// The loaded scene's name, empty before the first load.
  const std::string& ActiveSceneName() const { return _activeName; }

  /// Builds the start-up scene at once, unloading nothing. Only before any other load, and not
  /// from inside a template. False (and logged) if unknown or a scene is already loaded.
  bool LoadFirstScene(int buildIndex);
  /// Loads at the end of the current frame (of the next Step when called between frames); it
  /// goes before any async load ready in that frame. False (and logged) if unknown.
  bool LoadScene(int buildIndex);
  /// Starts a simulated background load; loads run one at a time in request order (see
  /// AsyncOperation::priority). nullptr (and logged) if unknown.
  AsyncOperation* LoadSceneAsync(int buildIndex);

  /// Unscaled seconds of simulated work in an async load.
  float loadSeconds = 0.3f;
  ThreadPriority backgroundLoadingPriority = ThreadPriority::Normal;

  void OnFrameBegin() override;
  void OnEndOfFrame() override;

 private:
  struct Scene {
    std::string name;
    SceneBuilder builder;
  };

  const Scene* FindScene(int buildIndex, const char* what) const;
  /// Unloads the current scene and builds the new one; op is the async load it finishes.
  void Activate(int buildIndex, std::unique_ptr<AsyncOperation> op);
  /// The next step of an activation over frames.
  void ContinueActivation();
  void Finish(std::unique_ptr<AsyncOperation> op);
  /// Tells the systems (OnSceneUnloading, OnSceneUnloaded) around DestroySceneObjects.
  void UnloadObjects();
  void DestroySceneObjects();
  void Build(const Scene& scene);

  Engine* _engine;
  std::map<int, Scene> _scenes;
  int _activeIndex = -1;
  std::string _activeName;
  int _pendingLoad = -1;  // a LoadScene waiting for the end of the frame
  std::vector<std::unique_ptr<AsyncOperation>> _queue;  // requested, not yet active
  std::unique_ptr<AsyncOperation> _finished;  // the last finished one, kept for its callers
  std::unique_ptr<AsyncOperation> _spare;     // the one before, for the next load to reuse
  std::vector<Ref<SceneObject>> _doomed;      // an unload's list, its room kept for the next
  std::vector<EngineSystem*> _systems;        // the systems an unload tells, copied
  // An activation over frames under way: its load, its scene, and the new scene built asleep.
  std::unique_ptr<AsyncOperation> _activating;
  Scene _activatingScene;
  std::vector<Ref<SceneObject>> _asleep;
  bool _built = false;  // the second step is done
};

}  // namespace platform
