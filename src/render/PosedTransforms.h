#pragma once
// World matrices for drawing: the scene's own placements, with each character's animation pose
// (see CharacterPose.h) folded in on the way down from the root. Nothing in the scene changes.
#include <utility>
#include <vector>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "render/CharacterPose.h"

namespace soulroad::render {

class PosedTransforms {
 public:
  /// Notes this frame's playing animators; call once per frame before WorldMatrix.
  void BeginFrame(platform::Engine& engine);
  /// World matrix of `object` as drawn.
  platform::Mat4 WorldMatrix(const platform::SceneObject& object);

 private:
  const CharacterPose* PoseOn(const platform::SceneObject* object) const;

  struct Posed {
    const platform::SceneObject* object;
    CharacterPose pose;
  };
  std::vector<Posed> _posed;  // sorted by object address for lookup
  std::vector<const platform::SceneObject*> _chain;
};

}  // namespace soulroad::render
