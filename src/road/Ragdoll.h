#pragma once
// The falling body of a dead bystander: a copy taken in the bystander's pose, pushed once and
// removed a few seconds later.
#include <vector>

#include "platform/Component.h"
#include "platform/Lifetime.h"
#include "platform/MathUtil.h"
#include "platform/Template.h"

namespace platform {
class SceneObject;
}

namespace Zundral {

class Ragdoll : public platform::Component {
 public:
  /// Seconds (scaled) a ragdoll copy stays in the scene.
  static constexpr float kLifetime = 5;

  /// The ragdoll's bones; bone i is the same body part as bone i of the bystander.
  std::vector<platform::Ref<platform::SceneObject>> _bones;

  /// Copies `ragdollTemplate` at `target`'s world placement, poses it like `targetBones`, throws
  /// it along `forceDirection` with impulse `forceValue` and removes it after kLifetime seconds.
  /// Returns the copy's Ragdoll, or nullptr when the template gives none.
  static Ragdoll* SpawnRagdoll(const platform::Template& ragdollTemplate,
                               platform::SceneObject& target,
                               const std::vector<platform::Ref<platform::SceneObject>>& targetBones,
                               platform::Vec3 forceDirection, float forceValue);
  /// Puts each bone at its target bone's world placement; a non-zero `power` adds the normalised
  /// `direction` times `power` as an impulse to every bone that has a rigid body.
  void AlignBones(const std::vector<platform::Ref<platform::SceneObject>>& targetBones,
                  platform::Vec3 direction, float power);
};

}  // namespace Zundral
