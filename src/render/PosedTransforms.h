#pragma once
// World matrices for drawing: the scene's own placements, with each character's animation pose
// and hand goals (see CharacterPose.h) folded in on the way down from the root. Nothing in the
// scene changes.
#include <array>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "render/CharacterPose.h"

namespace soulroad::render {

class PosedTransforms {
 public:
  /// Notes this frame's playing animators; call once per frame before WorldMatrix.
  void BeginFrame(platform::Engine& engine);
  /// World matrix of `object` as drawn; `figure`, when given, gets the index of the playing
  /// animator at or above the object (see Figure), or -1 when there is none.
  platform::Mat4 WorldMatrix(const platform::SceneObject& object, int* figure = nullptr);
  /// This frame's playing animators, each a figure drawn with its pose.
  int FigureCount() const { return static_cast<int>(_posed.size()); }
  const platform::SceneObject& Figure(int index) const {
    return *_posed[static_cast<size_t>(index)].object;
  }

 private:
  // A hand goal as the controller holds it: world position and how much it counts.
  struct HandGoal {
    platform::Vec3 position{0};
    float weight = 0;
  };
  struct Posed {
    const platform::SceneObject* object;
    CharacterPose pose;
    std::array<HandGoal, 2> hands;  // left, right
  };
  const Posed* PosedOn(const platform::SceneObject* object) const;

  std::vector<Posed> _posed;  // sorted by object address for lookup
  std::vector<const platform::SceneObject*> _chain;
};

}  // namespace soulroad::render
