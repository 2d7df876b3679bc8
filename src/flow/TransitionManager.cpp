#include "flow/TransitionManager.h"

#include "engine/scene/Engine.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"

using namespace platform;

namespace Zundral {

void TransitionManager::StartTransition(float duration, std::function<void()> callback) {
  _transitionPanel->SetActive(true);
  Tween t;
  if (_type == TransitionType::Fade) {
    t = DoFade(*_transitionImage, 1, duration);
  } else if (_type == TransitionType::Zoom) {
    SceneObject* img = &_transitionImage->Object();
    img->SetLocalScale(Vec3(0));
    t = TweenEngine::Of(GetEngine()).Scale(img, 1.0f, duration);
  } else {
    return;
  }
  // On unscaled time: a cover that closes or opens under the settings screen's pause must not
  // stay half over the screen (and over the settings screen's buttons).
  t.SetUnscaled().SetEase(Ease::Linear).OnComplete([cb = std::move(callback)] {
    if (cb) cb();
  });
}

void TransitionManager::StopTransition(float duration, std::function<void()> callback) {
  _transitionPanel->SetActive(true);
  Tween t;
  if (_type == TransitionType::Fade) {
    t = DoFade(*_transitionImage, 0, duration);
  } else if (_type == TransitionType::Zoom) {
    SceneObject* img = &_transitionImage->Object();
    img->SetLocalScale(Vec3(1));
    t = TweenEngine::Of(GetEngine()).Scale(img, 0.0f, duration);
  } else {
    return;
  }
  Ref<SceneObject> panel = _transitionPanel;
  t.SetUnscaled().SetEase(Ease::Linear).OnComplete([panel, cb = std::move(callback)] {
    if (panel) panel->SetActive(false);
    if (cb) cb();
  });
}

}  // namespace Zundral
