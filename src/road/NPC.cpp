/*
 * Turns the player's touch into a death: OnTriggerEnter passes the direction to the player on to
 * NPC_Died, which swaps the model for a pooled ragdoll and sends out a soul.
 */
#include "road/NPC.h"

#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "player/PlayerController.h"
#include "presentation/GameSounds.h"
#include "road/Ragdoll.h"
#include "road/SoulVFX.h"

using namespace platform;

namespace Zundral {

namespace {
// Negative: the bones are thrown away from the killer.
constexpr float kRagdollForce = -150;
}  // namespace

void NPC::OnTriggerEnter(Collider& other) {
  if (other.Object().tag != "Player") return;
  // Points at the player; the negative force reverses it. A player 10 units behind gives a unit
  // push of -1 times -150, so 150 forward.
  NPC_Died(other.Object().Position() - Object().Position());
}

void NPC::NPC_Died(Vec3 dir) {
  if (!_isAlive) return;
  // Cleared before anything spawns, so a second touch does nothing.
  _isAlive = false;
  GameSounds::Play(GetEngine(), GameSounds::kBystander);
  if (npcModel) npcModel->SetActive(false);
  if (ragdoll) _ragdollCopy = Ragdoll::SpawnRagdoll(*ragdoll, Object(), _bones, dir, kRagdollForce);
  if (!soulVFX || !*soulVFX) return;  // an empty template builds nothing
  SceneObject* soul =
      ObjectPool::Of(GetEngine()).SpawnAsNew(*soulVFX, Object().Position(), Quat(1, 0, 0, 0));
  if (!soul) return;
  if (SoulVFX* vfx = soul->GetComponent<SoulVFX>()) {
    // Without a player the target is empty and the soul waits.
    PlayerController* player = PlayerController::Instance.Get();
    vfx->target = player ? player->vfxPoint : Ref<SceneObject>();
  }
}

}  // namespace Zundral
