#pragma once
// The falling body of a dead bystander: a copy taken from the object pool in the bystander's
// shape and pose, pushed once and put back a few seconds later.
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/pool/ObjectPoolState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Template.h"

namespace platform {
class SceneObject;
}

namespace Zundral {

class Ragdoll : public platform::Component, public platform::Reusable {
 public:
  /// Seconds (scaled) a ragdoll copy stays in the scene.
  static constexpr float kLifetime = 5;

  /// The ragdoll's bones; bone i is the same body part as bone i of the bystander.
  std::vector<platform::Ref<platform::SceneObject>> _bones;

  /// Takes a copy of `ragdollTemplate` from the object pool at `target`'s world placement,
  /// shapes and poses it like `targetBones`, throws it along `forceDirection` with impulse
  /// `forceValue` and puts it back after kLifetime seconds. Returns the copy's Ragdoll, or
  /// nullptr when the template gives none.
  static Ragdoll* SpawnRagdoll(const platform::Template& ragdollTemplate,
                               platform::SceneObject& target,
                               const std::vector<platform::Ref<platform::SceneObject>>& targetBones,
                               platform::Vec3 forceDirection, float forceValue);
  /// The parts under each bone take the parts under its target bone as they are: local
  /// placement, scale, shown flag and material, pairing children in order; a part with no
  /// counterpart is hidden. One ragdoll so serves bystanders of every size and colour.
  void TakeShape(const std::vector<platform::Ref<platform::SceneObject>>& targetBones);
  /// Puts each bone at its target bone's world placement; a non-zero `power` adds the normalised
  /// `direction` times `power` as an impulse to every bone that has a rigid body.
  void AlignBones(const std::vector<platform::Ref<platform::SceneObject>>& targetBones,
                  platform::Vec3 direction, float power);
  /// Nothing of its own to set back; put back, it takes a new identity, so that the handle of
  /// the bystander it fell for empties.
  void OnReuse() override {}
};

}  // namespace Zundral
