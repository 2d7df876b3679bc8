#pragma once
// The press animation of an interface button: an allowed press squeezes the button and then
// runs its bound actions (and locks it until its owner allows presses again); a refused press
// shakes it.
#include "engine/core/BoundEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class Button;
class SceneObject;
}  // namespace platform

namespace Zundral {

class ButtonAnimator : public platform::Component {
 public:
  /// Whether a press goes through; an allowed press clears it once its actions ran.
  bool canBeClicked = true;
  /// What is squeezed or shaken; the own object when left empty.
  platform::Ref<platform::SceneObject> _buttonTransform;
  /// Actions run after an allowed press.
  platform::BoundEvent _onClickEvents;

  void Awake() override;

  /// Handles one click of the button.
  void OnClick();

 private:
  platform::Ref<platform::Button> _button;
};

}  // namespace Zundral
