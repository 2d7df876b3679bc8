#include "render/PosedTransforms.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/graphics/Renderer.h"
#include "render/MeshLibrary.h"

namespace soulroad::render {
namespace {

using platform::Mat4;
using platform::Vec3;

// Where a part turns: its origin when it is an empty holder, else the end of its mesh that
// joins the body (the top of a limb, the bottom of the body or head).
Vec3 PivotOf(const platform::SceneObject& part, BodyPart kind) {
  auto* mesh = part.GetComponent<platform::MeshRenderer>();
  if (!mesh) return Vec3(0);
  float half = MeshHalfHeight(mesh->mesh);
  bool hangs = kind != BodyPart::Body && kind != BodyPart::Head;
  return {0, hangs ? half : -half, 0};
}

}  // namespace

void PosedTransforms::BeginFrame(platform::Engine& engine) {
  _posed.clear();
  using platform::AvatarIKGoal;
  for (platform::Animator* a : platform::AnimationSystem::Of(engine).Items()) {
    if (!a || !a->IsActiveAndEnabled()) continue;
    _posed.push_back({&a->Object(),
                      PoseForState(a->CurrentState(), a->NormalizedTime()),
                      {HandGoal{a->GetIKPosition(AvatarIKGoal::LeftHand),
                                a->GetIKPositionWeight(AvatarIKGoal::LeftHand)},
                       HandGoal{a->GetIKPosition(AvatarIKGoal::RightHand),
                                a->GetIKPositionWeight(AvatarIKGoal::RightHand)}}});
  }
  std::sort(_posed.begin(), _posed.end(), [](const Posed& x, const Posed& y) {
    return std::less<const platform::SceneObject*>()(x.object, y.object);
  });
}

const PosedTransforms::Posed* PosedTransforms::PosedOn(const platform::SceneObject* object) const {
  auto it = std::lower_bound(_posed.begin(), _posed.end(), object, [](const Posed& p, auto* o) {
    return std::less<const platform::SceneObject*>()(p.object, o);
  });
  return it != _posed.end() && it->object == object ? &*it : nullptr;
}

Mat4 PosedTransforms::WorldMatrix(const platform::SceneObject& object, int* figure) {
  if (figure) *figure = -1;
  if (_posed.empty()) return object.LocalToWorldMatrix();
  _chain.clear();
  for (const platform::SceneObject* o = &object; o; o = o->Parent()) _chain.push_back(o);
  // Down from the root: each node's matrix, posed when it is a character root or a named part
  // under the nearest one above it.
  Mat4 m(1);
  const Posed* character = nullptr;
  for (auto it = _chain.rbegin(); it != _chain.rend(); ++it) {
    const platform::SceneObject& node = **it;
    const PartPose* part = nullptr;
    BodyPart kind = BodyPart::Root;
    Vec3 pivot(0);
    if (const Posed* own = PosedOn(&node)) {
      part = &own->pose.Of(BodyPart::Root);
      character = own;
    } else if (character) {
      kind = PartFromName(node.name);
      if (kind != BodyPart::Count) {
        part = &character->pose.Of(kind);
        pivot = PivotOf(node, kind);
      }
    }
    if (!part) {
      m *= node.LocalMatrix();
      continue;
    }
    platform::Quat turn = platform::EulerToQuat(part->eulerDegrees);
    const HandGoal* hand = kind == BodyPart::LeftArm    ? &character->hands[0]
                           : kind == BodyPart::RightArm ? &character->hands[1]
                                                        : nullptr;
    if (hand && hand->weight > 0) {
      // The arm's own frame, where it turns about its shoulder: aim it at the goal from there.
      Mat4 frame = glm::translate(m, node.LocalPosition()) * glm::mat4_cast(node.LocalRotation());
      Vec3 shoulder(frame * platform::Vec4(pivot * node.LocalScale() + part->offset, 1));
      Vec3 towards = glm::inverse(glm::mat3(frame)) * (hand->position - shoulder);
      turn = ReachTurn(turn, towards, hand->weight);
    }
    m *= PosedLocalMatrix(node.LocalPosition(), node.LocalRotation(), node.LocalScale(), turn,
                          part->offset, pivot);
  }
  if (figure && character) *figure = static_cast<int>(character - _posed.data());
  return m;
}

}  // namespace soulroad::render
