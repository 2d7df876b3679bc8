#pragma once
// Blends a character's hands onto two target objects through its animation controller's hand
// goals; the blend comes in slowly and goes out faster.
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class Animator;
class SceneObject;
}  // namespace platform

namespace Zundral {

class CharacterIK : public platform::Component {
 public:
  /// Controller float that carries the blend, 0 (animation) to 1 (targets).
  static constexpr const char* KEY_IK_WEIGHT_HANDS = "HandWeight";

  /// Hands on the targets (true) or free (false).
  bool ikActive = false;
  /// Left-hand goal; optional.
  platform::Ref<platform::SceneObject> leftHandTarget;
  /// Right-hand goal; optional.
  platform::Ref<platform::SceneObject> rightHandTarget;
  /// The character's controller, with its IK pass on.
  platform::Ref<platform::Animator> _animator;
  /// 1 when ikActive, else 0.
  float _targetValue = 0;
  /// Time factor of the blend (0.2 coming in, 0.5 going out).
  float _speed = 0.2f;

  void OnAnimatorIK(int layerIndex) override;
};

}  // namespace Zundral
