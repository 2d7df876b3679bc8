#include "render/PosedTransforms.h"

#include <algorithm>

#include "platform/Renderer.h"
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
  for (platform::Animator* a : platform::AnimationSystem::Of(engine).Items()) {
    if (!a || !a->IsActiveAndEnabled()) continue;
    _posed.push_back({&a->Object(), PoseForState(a->CurrentState(), a->NormalizedTime())});
  }
  std::sort(_posed.begin(), _posed.end(), [](const Posed& x, const Posed& y) {
    return std::less<const platform::SceneObject*>()(x.object, y.object);
  });
}

const CharacterPose* PosedTransforms::PoseOn(const platform::SceneObject* object) const {
  auto it = std::lower_bound(_posed.begin(), _posed.end(), object, [](const Posed& p, auto* o) {
    return std::less<const platform::SceneObject*>()(p.object, o);
  });
  return it != _posed.end() && it->object == object ? &it->pose : nullptr;
}

Mat4 PosedTransforms::WorldMatrix(const platform::SceneObject& object) {
  if (_posed.empty()) return object.LocalToWorldMatrix();
  _chain.clear();
  for (const platform::SceneObject* o = &object; o; o = o->Parent()) _chain.push_back(o);
  // Down from the root: each node's matrix, posed when it is a character root or a named part
  // under the nearest one above it.
  Mat4 m(1);
  const CharacterPose* pose = nullptr;
  for (auto it = _chain.rbegin(); it != _chain.rend(); ++it) {
    const platform::SceneObject& node = **it;
    const PartPose* part = nullptr;
    Vec3 pivot(0);
    if (const CharacterPose* own = PoseOn(&node)) {
      part = &own->Of(BodyPart::Root);
      pose = own;
    } else if (pose) {
      BodyPart kind = PartFromName(node.name);
      if (kind != BodyPart::Count) {
        part = &pose->Of(kind);
        pivot = PivotOf(node, kind);
      }
    }
    m *= part ? PosedLocalMatrix(node.LocalPosition(), node.LocalRotation(), node.LocalScale(),
                                 *part, pivot)
              : node.LocalMatrix();
  }
  return m;
}

}  // namespace soulroad::render
