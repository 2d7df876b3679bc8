#pragma once
// The player: path follower, the ten stage models, anchors, follower slots, effect points, the
// player's own labels and the camera rig with its three views.
#include "platform/MathUtil.h"
#include "platform/Template.h"

namespace platform {
class Engine;
class SceneObject;
class SplinePath;
}  // namespace platform

namespace Zundral {
class PlayerController;
}

namespace Zundral::content {

struct PlayerTuning {
  static constexpr float kWalkSpeed = 10;       // units per second along the road
  static constexpr float kKnockBackSpeed = 14;  // units per second, backwards
  static constexpr int kStages = 10;
  static constexpr int kFollowerSlots = 10;
  static constexpr platform::Vec3 kStart{30, 0, 6};
  // Camera placements in the rig's space (the rig rides on the player, facing its travel).
  static constexpr platform::Vec3 kLongViewPos{0, 12, -15};
  static constexpr platform::Vec3 kLongViewRot{32, 0, 0};
  static constexpr platform::Vec3 kCloseViewPos{0, 8.5f, -11};
  static constexpr platform::Vec3 kCloseViewRot{30, 0, 0};
  // Far enough ahead that the gate the player stands in frames it, rather than fills the view.
  static constexpr platform::Vec3 kFrontViewPos{0, 4.5f, 14};
  static constexpr platform::Vec3 kFrontViewRot{12, 180, 0};
  static constexpr float kCameraFov = 55;
};

/// The follower template, made once for the run: a root with the follower component and one
/// model per stage.
const platform::Template& FollowerTemplate();
/// Builds the player on the road; the camera rig rides along.
PlayerController* BuildPlayer(platform::Engine& e, platform::SplinePath& road);

}  // namespace Zundral::content
