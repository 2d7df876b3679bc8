// Two scenes and an async load that holds back its activation: the menu loads the level in the
// background, prints the progress, and lets it in once the "press play" moment comes. The
// host object is kept across loads; the menu's objects are not.
#include "Skeleton.h"
#include "engine/services/SceneManager.h"

using namespace platform;

class Announcer : public Component {
 public:
  explicit Announcer(const char* text) : _text(text) {}
  void Awake() override { std::printf("%s: Awake\n", _text); }
  void Start() override { std::printf("%s: Start\n", _text); }
  void OnDestroy() override { std::printf("%s: OnDestroy\n", _text); }

 private:
  const char* _text;
};

// Lives on the host: starts the load, reports it, and allows activation after a pause.
class Loader : public Component {
 public:
  void Start() override {
    _op = SceneManager::Of(GetEngine()).LoadSceneAsync(1);
    _op->allowSceneActivation = false;
  }
  void Update() override {
    if (!_op || _op->isDone) return;
    const Time& time = GetEngine().GetTime();
    std::printf("%.2f s: loading %3.0f%%\n", time.unscaledTime, _op->progress * 100);
    // Hold at 90% for half a second, as if waiting for a tap on "play".
    if (_op->progress >= 0.9f && _heldSince < 0) _heldSince = time.unscaledTime;
    if (_heldSince >= 0 && time.unscaledTime - _heldSince >= 0.5) {
      std::printf("%.2f s: activating\n", time.unscaledTime);
      _op->allowSceneActivation = true;
    }
  }

 private:
  AsyncOperation* _op = nullptr;
  double _heldSince = -1;
};

int main() {
  sample::Sample s;
  s.host->keepAcrossLoads = true;
  SceneManager& scenes = SceneManager::Of(s.engine);
  scenes.loadSeconds = 0.4f;
  scenes.RegisterScene(
      0, "Menu", [](Engine& e) { e.CreateObject("Title")->AddComponent<Announcer>("menu title"); });
  scenes.RegisterScene(1, "Level", [](Engine& e) {
    e.CreateObject("Road")->AddComponent<Announcer>("level road");
    e.CreateObject("Player")->AddComponent<Announcer>("level player");
  });
  scenes.LoadFirstScene(0);
  std::printf("started in scene 0 \"%s\"\n", scenes.ActiveSceneName().c_str());
  s.host->AddComponent<Loader>();
  s.Run(1.5f, 10, [&] {
    if (s.engine.GetTime().timeSinceLevelLoad == 0)
      std::printf("now in scene %d \"%s\"\n", scenes.ActiveSceneBuildIndex(),
                  scenes.ActiveSceneName().c_str());
  });
  return 0;
}
