#include "road/Ragdoll.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Rigidbody.h"
#include "platform/SceneObject.h"

using namespace platform;

namespace Zundral {

Ragdoll* Ragdoll::SpawnRagdoll(const Template& ragdollTemplate, SceneObject& target,
                               const std::vector<Ref<SceneObject>>& targetBones,
                               Vec3 forceDirection, float forceValue) {
  if (!ragdollTemplate) return nullptr;
  Engine& engine = target.GetEngine();
  SceneObject* copy = engine.Instantiate(ragdollTemplate, target.Position(), target.Rotation());
  if (!copy) return nullptr;
  Ragdoll* ragdoll = copy->GetComponent<Ragdoll>();
  if (ragdoll) ragdoll->AlignBones(targetBones, forceDirection, forceValue);
  engine.Destroy(copy, kLifetime);
  return ragdoll;
}

void Ragdoll::AlignBones(const std::vector<Ref<SceneObject>>& targetBones, Vec3 direction,
                         float power) {
  // A shorter bystander list would leave bones without a pose: those stay as built.
  size_t count = std::min(_bones.size(), targetBones.size());
  Vec3 push(0);
  float length = glm::length(direction);
  if (length > 0.00001f) push = direction / length * power;
  for (size_t i = 0; i < count; ++i) {
    SceneObject* bone = _bones[i].Get();
    SceneObject* from = targetBones[i].Get();
    if (!bone || !from) continue;
    bone->SetPosition(from->Position());
    bone->SetRotation(from->Rotation());
    if (power == 0) continue;
    if (Rigidbody* body = bone->GetComponent<Rigidbody>()) body->AddForce(push, ForceMode::Impulse);
  }
}

}  // namespace Zundral
