/*
 * Eases a character's hands towards two target objects during the animator's IK pass. The blend
 * weight lives in a controller float, not in this class: each pass damps that float towards 0 or
 * 1, then applies the value it reached to whichever hands have a target.
 */
#include "presentation/CharacterIK.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

using namespace platform;

namespace Zundral {

namespace {
constexpr float kDampSeconds = 0.1f;

void PlaceHand(Animator& animator, AvatarIKGoal goal, const SceneObject& target, float weight) {
  animator.SetIKPositionWeight(goal, weight);
  animator.SetIKRotationWeight(goal, weight);
  animator.SetIKPosition(goal, target.Position());
  animator.SetIKRotation(goal, target.Rotation());
}
}  // namespace

void CharacterIK::OnAnimatorIK(int /*layerIndex*/) {
  Animator* animator = _animator.Get();
  if (!Object().ActiveInHierarchy() || !animator) return;
  _targetValue = ikActive ? 1.0f : 0.0f;
  _speed = ikActive ? 0.2f : 0.5f;
  // Scaling the time step sets the blend's pace: a 0.02 s frame counts as 0.004 s coming in and
  // 0.01 s going out.
  float dt = GetEngine().GetTime().deltaTime * _speed;
  static const int weightId = Animator::ParamId(KEY_IK_WEIGHT_HANDS);
  animator->SetFloat(weightId, _targetValue, kDampSeconds, dt);
  // Read back because the damped set moves the float only part of the way to its target.
  float weight = animator->GetFloat(weightId);
  if (SceneObject* left = leftHandTarget.Get())
    PlaceHand(*animator, AvatarIKGoal::LeftHand, *left, weight);
  if (SceneObject* right = rightHandTarget.Get())
    PlaceHand(*animator, AvatarIKGoal::RightHand, *right, weight);
}

}  // namespace Zundral
