#include "road/Ragdoll.h"

#include <algorithm>

#include "engine/graphics/Renderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

using namespace platform;

namespace Zundral {
namespace {

void CopyShape(SceneObject& to, const SceneObject& from);

// The children of `to` take those of `from`, paired in order; one with no counterpart hides.
void CopyChildren(SceneObject& to, const SceneObject& from) {
  const auto& mine = to.Children();
  const auto& theirs = from.Children();
  for (size_t i = 0; i < mine.size(); ++i) {
    if (i < theirs.size())
      CopyShape(*mine[i], *theirs[i]);
    else
      mine[i]->SetActive(false);
  }
}

// `to` and its subtree take `from`'s placement, scale, shown flag and material.
void CopyShape(SceneObject& to, const SceneObject& from) {
  to.SetLocalPosition(from.LocalPosition());
  // Setting a rotation normalises it: an equal one is left as it is, bit for bit.
  if (to.LocalRotation() != from.LocalRotation()) to.SetLocalRotation(from.LocalRotation());
  to.SetLocalScale(from.LocalScale());
  to.SetActive(from.ActiveSelf());
  Renderer* look = to.GetComponent<Renderer>();
  const Renderer* model = from.GetComponent<Renderer>();
  if (look && model) look->material().CopyFrom(model->material());
  CopyChildren(to, from);
}

}  // namespace

Ragdoll* Ragdoll::SpawnRagdoll(const Template& ragdollTemplate, SceneObject& target,
                               const std::vector<Ref<SceneObject>>& targetBones,
                               Vec3 forceDirection, float forceValue) {
  if (!ragdollTemplate) return nullptr;
  ObjectPool& pool = ObjectPool::Of(target.GetEngine());
  SceneObject* copy = pool.SpawnAsNew(ragdollTemplate, target.Position(), target.Rotation());
  if (!copy) return nullptr;
  Ragdoll* ragdoll = copy->GetComponent<Ragdoll>();
  if (ragdoll) {
    ragdoll->TakeShape(targetBones);
    ragdoll->AlignBones(targetBones, forceDirection, forceValue);
  }
  pool.Despawn(copy, kLifetime);
  return ragdoll;
}

void Ragdoll::TakeShape(const std::vector<Ref<SceneObject>>& targetBones) {
  size_t count = std::min(_bones.size(), targetBones.size());
  for (size_t i = 0; i < count; ++i)
    if (SceneObject* bone = _bones[i].Get(); bone && targetBones[i])
      CopyChildren(*bone, *targetBones[i]);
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
