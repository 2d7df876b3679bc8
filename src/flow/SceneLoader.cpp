#include "flow/SceneLoader.h"

#include <string>

#include "engine/scene/Engine.h"
#include "engine/services/SceneManager.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

using namespace platform;

namespace Zundral {

Ref<SceneLoader> SceneLoader::Instance;

// A second loader destroys its own object and returns before it can replace Instance or mark
// itself to be kept.
void SceneLoader::Awake() {
  if (Instance) {
    GetEngine().Destroy(&Object());
    return;
  }
  Instance = this;
  Object().keepAcrossLoads = true;
}

void SceneLoader::LoadScene(int sceneIndex) {
  _loadingGroup->SetActive(true);
  if (_showProgress) {
    _loadingBar->SetActive(true);
    _progressBar->SetFillAmount(0);
    _progressText->SetText("Loading 0%");
  } else {
    _loadingCircle->SetActive(true);
    TweenEngine::Of(GetEngine())
        .LocalRotate(_progressCircle.Get(), Vec3(0, 0, -359.5f), 3, RotateMode::FullWay)
        .SetUnscaled()
        .SetEase(Ease::Linear);
  }
  StartCoroutine(LoadRoutine(sceneIndex));
}

Routine SceneLoader::LoadRoutine(int sceneIndex) {
  SceneManager& scenes = SceneManager::Of(GetEngine());
  scenes.backgroundLoadingPriority = ThreadPriority::Low;
  // Unscaled, as the cover before it: a load goes on under the settings screen's pause.
  co_await WaitForSecondsRealtime(0.5f);
  AsyncOperation* op = scenes.LoadSceneAsync(sceneIndex);
  op->allowSceneActivation = false;
  // The loading display covers the whole screen until the load is done, so the change may take
  // a frame for the old scene's going, one for the new one's building and one for its waking.
  op->activateOverFrames = true;
  while (!op->isDone) {
    if (_showProgress) {
      _progressBar->SetFillAmount(op->progress);
      _progressText->SetText("Loading " + std::to_string(static_cast<int>(op->progress * 100)) +
                             "%");
    }
    // A held-back load stops at 0.9.
    if (op->progress >= 0.9f) {
      op->allowSceneActivation = true;
      _progressBar->SetFillAmount(1);
      _progressText->SetText("Loading 100%");
    }
    co_await NextFrame();
  }
  _loadingBar->SetActive(false);
  _loadingCircle->SetActive(false);
  _loadingGroup->SetActive(false);
  TweenEngine::Of(GetEngine()).Kill(_loadingCircle.Get());
  scenes.backgroundLoadingPriority = ThreadPriority::Normal;
}

}  // namespace Zundral
