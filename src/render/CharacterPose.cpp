#include "render/CharacterPose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace soulroad::render {
namespace {

using platform::Vec3;
constexpr float kTwoPi = 6.28318530718f;

// Replaces both arms' angles outright, so it must come before Stride, whose swing would otherwise
// be lost.
void Arms(CharacterPose& p, float forward, float spread) {
  // Negative X swings a hanging limb forward; spreading turns each arm away from the body.
  p.Of(BodyPart::LeftArm).eulerDegrees = {forward, 0, -spread};
  p.Of(BodyPart::RightArm).eulerDegrees = {forward, 0, spread};
}

// Opposite limbs move together: with legs 30 and arms 24 at a quarter cycle, the left leg is at
// -30 (forward) and the left arm at +24 (back), with the right side mirrored. The arm swing is
// added to whatever Arms has set.
void Stride(CharacterPose& p, float phase, float legs, float arms) {
  float s = std::sin(phase);
  p.Of(BodyPart::LeftLeg).eulerDegrees.x = -legs * s;
  p.Of(BodyPart::RightLeg).eulerDegrees.x = legs * s;
  p.Of(BodyPart::LeftArm).eulerDegrees.x += arms * s;
  p.Of(BodyPart::RightArm).eulerDegrees.x -= arms * s;
}

void Lean(CharacterPose& p, float degrees) { p.Of(BodyPart::Root).eulerDegrees.x = degrees; }

}  // namespace

// Count is the "no such part" answer and lies one past the end of the pose array, so callers must
// test for it before calling Of.
BodyPart PartFromName(std::string_view name) {
  static constexpr std::pair<std::string_view, BodyPart> kNames[] = {
      {"Body", BodyPart::Body},       {"Head", BodyPart::Head},
      {"LeftArm", BodyPart::LeftArm}, {"RightArm", BodyPart::RightArm},
      {"LeftLeg", BodyPart::LeftLeg}, {"RightLeg", BodyPart::RightLeg},
  };
  for (auto& [n, part] : kNames)
    if (n == name) return part;
  return BodyPart::Count;
}

CharacterPose PoseForState(std::string_view state, float normalizedTime) {
  CharacterPose p;
  float t = std::clamp(normalizedTime, 0.0f, 1.0f);
  float phase = kTwoPi * t;
  float wave = std::sin(phase);
  if (state == "Walk") {
    // Arms swing against the legs, the shoulders turn with the arms and the head turns back to
    // keep looking ahead; the body dips where the legs spread widest and leans into the walk.
    Arms(p, 0, 6);
    Stride(p, phase, 30, 26);
    p.Of(BodyPart::Root).offset.y = -0.05f * std::abs(wave);
    Lean(p, 4);
    p.Of(BodyPart::Body).eulerDegrees = {0, -7 * wave, 2 * wave};
    p.Of(BodyPart::Head).eulerDegrees = {0, 5 * wave, -2 * wave};
  } else if (state == "Idle") {
    // One slow breath per clip: chest and head rise, arms drift out a little, the head tilts.
    p.Of(BodyPart::Body).offset.y = 0.015f * wave;
    p.Of(BodyPart::Head).offset.y = 0.02f * wave;
    p.Of(BodyPart::Head).eulerDegrees = {2 * std::cos(phase), 0, 3 * wave};
    Arms(p, 0, 5 + 2 * wave);
  } else if (state == "Back") {
    Lean(p, -12);
    Arms(p, -30, 8);
    Stride(p, phase, 18, 6);
  } else if (state == "Push") {
    Lean(p, 12);
    Arms(p, -85, 6);
    Stride(p, phase, 16, 0);
  } else if (state == "Hit") {
    // Thrown back at once, then settling as the clip plays out.
    float k = (1 - t) * (1 - t);
    Lean(p, -25 * k);
    p.Of(BodyPart::Root).offset.z = -0.15f * k;
    p.Of(BodyPart::Head).eulerDegrees.x = -15 * k;
    Arms(p, -60 * k, 25 * k);
  } else if (state == "Kiss") {
    Lean(p, 14);
    p.Of(BodyPart::Head).eulerDegrees.x = 12 + 3 * wave;
    Arms(p, -25, 10);
  } else if (state == "Transform") {
    Arms(p, -170 + 8 * wave, 12);
    p.Of(BodyPart::Root).offset.y = 0.06f * std::abs(wave);
  } else if (state == "SoulIn") {
    // Arms raised to the souls pouring in, leaning back to look up at them.
    Arms(p, -150, 15 + 5 * wave);
    Lean(p, -6);
    p.Of(BodyPart::Head).eulerDegrees.x = -14;
    p.Of(BodyPart::Root).offset.y = 0.03f * std::abs(wave);
  } else if (state == "SoulOut") {
    // Arms flung wide as the souls leave, the chest pushed out, swaying.
    Arms(p, -10, 85 + 5 * wave);
    p.Of(BodyPart::Body).eulerDegrees.x = -5;
    p.Of(BodyPart::Head).eulerDegrees.x = -6;
    p.Of(BodyPart::Root).eulerDegrees.z = 3 * wave;
  } else if (state == "Attack") {
    // Wind up over the head, strike down through the first half, recover in the second.
    float strike = t < 0.5f ? t * 2 : 2 - t * 2;
    p.Of(BodyPart::RightArm).eulerDegrees = {-160 + 180 * strike, 0, 8};
    p.Of(BodyPart::LeftArm).eulerDegrees = {-30, 0, -10};
    Lean(p, 14 * strike);
  } else if (state == "Hang") {
    Arms(p, -180, 6);
    p.Of(BodyPart::LeftLeg).eulerDegrees.x = 8 * wave;
    p.Of(BodyPart::RightLeg).eulerDegrees.x = -8 * wave;
    p.Of(BodyPart::Root).eulerDegrees.z = 4 * wave;
  }
  return p;
}

platform::Mat4 PosedLocalMatrix(const Vec3& position, const platform::Quat& rotation,
                                const Vec3& scale, const PartPose& pose, const Vec3& pivot) {
  return PosedLocalMatrix(position, rotation, scale, platform::EulerToQuat(pose.eulerDegrees),
                          pose.offset, pivot);
}

platform::Mat4 PosedLocalMatrix(const Vec3& position, const platform::Quat& rotation,
                                const Vec3& scale, const platform::Quat& turn, const Vec3& offset,
                                const Vec3& pivot) {
  // The turn goes between rotation and scale so that a stretched limb swings without shearing.
  Vec3 scaledPivot = pivot * scale;
  // Read right to left: scale, move the pivot to the origin, turn, move it back with the offset,
  // then place the part. The pivot itself therefore moves by the offset alone, and the offset
  // follows the part's rotation but not its scale.
  platform::Mat4 m = glm::translate(platform::Mat4(1), position) * glm::mat4_cast(rotation);
  m = glm::translate(m, scaledPivot + offset);
  m *= glm::mat4_cast(turn);
  m = glm::translate(m, -scaledPivot);
  return glm::scale(m, scale);
}

platform::Quat ReachTurn(const platform::Quat& animated, const Vec3& direction, float weight) {
  float length = glm::length(direction);
  // Written as a negated test so that a NaN length also keeps the animation; dividing by a zero
  // length would spoil the rotation.
  if (!(length > 1e-6f)) return animated;
  platform::Quat reach = glm::rotation(Vec3(0, -1, 0), direction / length);
  return glm::normalize(glm::slerp(animated, reach, std::clamp(weight, 0.0f, 1.0f)));
}

}  // namespace soulroad::render
