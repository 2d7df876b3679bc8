/*
 * Answers a button click with motion and sound, and passes it on only when allowed. Awake hooks
 * OnClick to the button; an accepted click squeezes the target and invokes _onClickEvents 0.1
 * seconds later, a refused one shakes it. canBeClicked is cleared after each accepted click and
 * must be set again before the next.
 */
#include "presentation/ButtonAnimator.h"

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Button.h"
#include "presentation/GameSounds.h"

using namespace platform;

namespace Zundral {

void ButtonAnimator::Awake() {
  if (!_buttonTransform) _buttonTransform = &Object();
  _button = Object().GetComponent<Button>();
  if (Button* button = _button.Get()) {
    // The listener holds a reference and tests it, since the button may outlive this component.
    Ref<ButtonAnimator> self(this);
    button->onClick.AddListener([self] {
      if (ButtonAnimator* a = self.Get()) a->OnClick();
    });
  }
}

void ButtonAnimator::OnClick() {
  SceneObject* target = _buttonTransform.Get();
  if (!target) return;
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  // A squeeze or shake cut short would leave the button shrunk or tilted: back to rest first.
  if (tweens.Kill(target) > 0) {
    target->SetLocalScale(Vec3(1));
    target->SetLocalEulerAngles(Vec3(0));
  }

  if (canBeClicked) {
    GameSounds::Play(GetEngine(), GameSounds::kTap);
    Ref<ButtonAnimator> self(this);
    tweens.NewSequence(target)
        .Append(tweens.Scale(target, 0.9f, 0.05f).SetEase(Ease::Linear))
        .Append(tweens.Scale(target, 1.0f, 0.05f).SetEase(Ease::Linear))
        .OnComplete([self] {
          ButtonAnimator* a = self.Get();
          if (!a) return;
          a->_onClickEvents.Invoke();
          // Cleared after the events, so a listener that sets it during the call is overruled.
          a->canBeClicked = false;
        });
    return;
  }

  GameSounds::Play(GetEngine(), GameSounds::kRefused);
  target->SetLocalEulerAngles(Vec3(0, 0, -5));
  // Three legs starting from -5 degrees end at 5, which is why the completion sets the angle to
  // zero.
  tweens.LocalRotate(target, Vec3(0, 0, 5), 0.05f)
      .SetEase(Ease::Linear)
      .SetLoops(3, LoopType::Yoyo)
      .OnComplete([target] { target->SetLocalEulerAngles(Vec3(0)); });
}

}  // namespace Zundral
