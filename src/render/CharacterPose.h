#pragma once
// Characters move their limbs at draw time only: the renderer reads each Animator's state and
// clock and bends the parts below it, without touching the scene.
//
// Convention for scene builders. Put the Animator on the character's root object (its origin at
// the feet) and name the parts below it:
//   "Body", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"
// A part may be the primitive itself or an empty object holding primitives. Parts turn about a
// pivot: an empty turns about its own origin (so place it at the shoulder, hip or neck); a part
// with its own MeshRenderer turns about the top of its mesh (arms, legs: shoulder and hip) or
// the bottom (Body, Head: waist and neck). Rotations are about the part's own axes, so keep
// limbs unrotated and hanging along -Y, the character facing +Z, and left at -X. The root itself
// leans and bobs about its origin. Parts are found at any depth under the nearest Animator.
// An Animator's hand goals with a position weight above 0 turn the arms towards them (see
// ReachTurn); characters have no hand bones, so the goals' rotations are not shown.
#include <array>
#include <string_view>

#include "engine/core/MathUtil.h"

namespace soulroad::render {

/// The parts a pose moves; Root is the object holding the Animator.
enum class BodyPart { Root, Body, Head, LeftArm, RightArm, LeftLeg, RightLeg, Count };
inline constexpr int kBodyPartCount = static_cast<int>(BodyPart::Count);

/// Turn (Euler degrees about the part's own axes, about its pivot) and shift of one part.
struct PartPose {
  platform::Vec3 eulerDegrees{0};
  platform::Vec3 offset{0};
};

/// The pose of every part at one instant.
struct CharacterPose {
  std::array<PartPose, kBodyPartCount> parts{};
  const PartPose& Of(BodyPart p) const { return parts[static_cast<size_t>(p)]; }
  PartPose& Of(BodyPart p) { return parts[static_cast<size_t>(p)]; }
};

/// The part an object's name stands for, or Count for none (Root is never named).
BodyPart PartFromName(std::string_view name);

/// Pose of an animation state ("Walk", "Idle", "Push"...) at a normalised clip time; unknown
/// states stand still.
CharacterPose PoseForState(std::string_view state, float normalizedTime);

/// Local matrix of a posed part: translate * rotate * pose * scale, where the pose turns about
/// `pivot` (in the part's unscaled mesh space) and then shifts by the pose offset.
platform::Mat4 PosedLocalMatrix(const platform::Vec3& position, const platform::Quat& rotation,
                                const platform::Vec3& scale, const PartPose& pose,
                                const platform::Vec3& pivot);
/// The same with the pose's turn given as a rotation.
platform::Mat4 PosedLocalMatrix(const platform::Vec3& position, const platform::Quat& rotation,
                                const platform::Vec3& scale, const platform::Quat& turn,
                                const platform::Vec3& offset, const platform::Vec3& pivot);

/// The turn of a limb hanging along its -Y that points it along `direction` (in the limb's own
/// frame), blended from the animated turn by `weight`: 0 keeps the animation, 1 points
/// straight. A zero direction keeps the animation.
platform::Quat ReachTurn(const platform::Quat& animated, const platform::Vec3& direction,
                         float weight);

}  // namespace soulroad::render
