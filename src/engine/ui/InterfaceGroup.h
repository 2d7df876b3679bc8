#pragma once
// Fades, disables or lets the pointer through a whole branch of an interface at once. Groups
// combine down the tree: alphas multiply, and any group that is not interactable (or does not
// block raycasts) switches that off for everything below it.
#include "engine/scene/Component.h"

namespace platform {

class SceneObject;

class InterfaceGroup : public Component {
 public:
  /// Opacity factor (0..1) for this object and everything below it.
  float alpha = 1;
  /// False makes every button below ignore the pointer.
  bool interactable = true;
  /// False lets the pointer pass through this branch to whatever lies beneath.
  bool blocksRaycasts = true;

  /// Product of the alphas of the enabled groups on the object and its ancestors.
  static float EffectiveAlpha(const SceneObject& object);
  /// Whether every enabled group on the object and its ancestors is interactable.
  static bool IsInteractable(const SceneObject& object);
  /// Whether every enabled group on the object and its ancestors blocks raycasts.
  static bool BlocksRaycasts(const SceneObject& object);
};

}  // namespace platform
