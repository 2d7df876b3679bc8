/*
 * Sinks a button's face on pointer down and raises it once the pointer is no longer held, or on
 * disabling. _pressed pairs each sinking with one rise.
 */
#include "presentation/PressDepth.h"

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

using namespace platform;

namespace Zundral {

void PressDepth::Awake() {
  Button* button = Object().GetComponent<Button>();
  if (!button) return;
  Ref<PressDepth> self(this);
  button->onPointerDown.AddListener([self] {
    PressDepth* p = self.Get();
    // A second press while down would sink the face twice, yet Rise lifts it once.
    if (!p || p->_pressed || !p->face) return;
    p->_pressed = true;
    p->face->SetAnchoredPositionY(p->face->AnchoredPosition().y - p->depth);
  });
}

void PressDepth::Update() {
  // The finger may lift anywhere, on the button or off it.
  if (_pressed && !Input::Of(GetEngine()).GetPointer()) Rise();
}

void PressDepth::Rise() {
  if (!_pressed) return;
  _pressed = false;
  // Both moves are relative, so depth must not change during a press.
  if (face) face->SetAnchoredPositionY(face->AnchoredPosition().y + depth);
}

}  // namespace Zundral
