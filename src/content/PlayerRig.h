#pragma once
// The player: path follower, the ten stage models, anchors, follower slots, effect points, the
// player's own labels and the camera rig with its three views.
#include "engine/core/MathUtil.h"
#include "engine/scene/Template.h"
#include "presentation/CameraFraming.h"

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
  // A lap of the road (about 1000 units) takes 48 s of walking, the genre's pace.
  static constexpr float kWalkSpeed = 21;  // units per second along the road
  // Backwards, for the knock-back's 0.5 s: 21 units, which the runner takes a second to walk
  // again, by when the enemy that pushed it has as a rule walked on out of its way.
  static constexpr float kKnockBackSpeed = 42;
  static constexpr float kKnockBackDistance = kKnockBackSpeed * 0.5f;
  static constexpr int kStages = 10;
  static constexpr int kFollowerSlots = 10;
  static constexpr platform::Vec3 kStart{30, 0, 6};
  // Camera views round the player, for a tall (9:16) and a wide (21:9) screen. Walking, the
  // horizon sits under the progress bar, so every gate ahead shows below it; standing, the
  // view comes in over the band and keeps the runner above the upgrade buttons. The soul
  // scene looks at the runner from its left, level with it and on its own side of the gate it
  // stands in, so neither the gate's pane nor its frame comes between.
  static constexpr ViewShape kLongViewTall{0, 14, 9.5f, 20};
  static constexpr ViewShape kLongViewWide{0, 11, 7, 11};
  static constexpr ViewShape kCloseViewTall{0, 9.5f, 7.5f, 25};
  static constexpr ViewShape kCloseViewWide{0, 15, 7, 17};
  static constexpr ViewShape kFrontViewTall{55, 10, 2.2f, 4};
  static constexpr ViewShape kFrontViewWide{55, 8.5f, 3.2f, 8};
  /// How far the runner turns towards the camera in the soul scene (degrees, to its left).
  static constexpr float kSoulSceneTurn = -90;
  static constexpr float kCameraFov = 55;
};

/// The follower template, made once for the run: a root with the follower component and one
/// model per stage.
const platform::Template& FollowerTemplate();
/// Builds the player on the road; the camera rig rides along.
PlayerController* BuildPlayer(platform::Engine& e, platform::SplinePath& road);

}  // namespace Zundral::content
