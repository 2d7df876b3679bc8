#pragma once
// A bystander on the road. The player's touch kills it once: the standing model hides, a
// ragdoll copy falls away from the player and a soul trail flies into the player's soul point.
// Both copies come from the object pool, so a death after the first few builds nothing.
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Template.h"

namespace platform {
class Collider;
class SceneObject;
}  // namespace platform

namespace Zundral {

class Ragdoll;

class NPC : public platform::Component {
 public:
  /// False once dead; a bystander placed with false never dies.
  bool _isAlive = true;
  /// The standing, animated model; hidden on death.
  platform::Ref<platform::SceneObject> npcModel;
  /// The soul trail (a root carrying a SoulVFX) to take from the object pool on death. Shared
  /// by bystanders, so that their deaths reuse the same copies; it must outlive them.
  const platform::Template* soulVFX = nullptr;
  /// The standing model's bones, index by index like the ragdoll template's.
  std::vector<platform::Ref<platform::SceneObject>> _bones;
  /// The ragdoll (a root carrying a Ragdoll) to take from the object pool on death; shared as
  /// soulVFX is.
  const platform::Template* ragdoll = nullptr;

  /// A "Player" collider kills the bystander; any other does nothing.
  void OnTriggerEnter(platform::Collider& other) override;
  /// Dies once; `dir` points from the bystander towards its killer (world units, any length).
  void NPC_Died(platform::Vec3 dir);
  /// The ragdoll copy spawned on death while it is still in the scene (it goes back to the pool
  /// a few seconds later); empty before death and after that.
  const platform::Ref<Ragdoll>& RagdollCopy() const { return _ragdollCopy; }

 private:
  platform::Ref<Ragdoll> _ragdollCopy;
};

}  // namespace Zundral
