#pragma once
// A pressable element. The EventSystem invokes onPointerDown at the press and onClick when
// the pointer is released over the same button; both run before any Update of that frame.
#include "engine/core/BoundEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/InterfaceGroup.h"

namespace platform {

class Button : public Component {
 public:
  /// False makes the button ignore the pointer (it still hides what lies beneath).
  bool interactable = true;
  /// At the press, in the frame the pointer went down on the button.
  BoundEvent onPointerDown;
  /// When the pointer went down and then up on the button.
  BoundEvent onClick;

  /// Interactable itself, enabled, and under no group that is not interactable.
  bool IsInteractable() const {
    return interactable && IsActiveAndEnabled() && InterfaceGroup::IsInteractable(Object());
  }
};

}  // namespace platform
