#pragma once
// An enemy that patrols across the road without end: wait 1 s, walk 2 s to +_XLimit, wait and
// turn, walk back. A player who runs into it is pushed: the enemy pauses, faces yaw 180 for a
// second, then turns back and walks on from where it stopped. The box the player meets goes
// with the model but does not turn with it: a turning box would sweep out of a player it just
// pushed and back into it, a second contact out of one.
#include <vector>

#include "engine/pool/ObjectPoolState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "player/AnimationStates.h"

namespace platform {
class Animator;
class SceneObject;
}  // namespace platform

namespace Zundral {

class Enemy : public platform::Component, public platform::Reusable {
 public:
  /// The chosen model's controller.
  platform::Ref<platform::Animator> _animator;
  /// The chosen model; the patrol moves and turns it in its parent's space.
  platform::Ref<platform::SceneObject> _model;
  /// Half the patrol's width (local units).
  float _XLimit = 0;
  /// The model variants: 0 at a spawn x up to 75, 1 above.
  std::vector<platform::Ref<platform::SceneObject>> _models;
  /// The box the player meets (tagged "ObstaclePlayer"), a sibling of the models: shown with the
  /// chosen model and kept at its place, never at its turn.
  platform::Ref<platform::SceneObject> _hitBox;
  /// The running patrol cycle.
  platform::Sequence seq;
  /// The patrol's latest turn; it runs outside `seq` and is held still during a push too.
  platform::Tween _turn;

  /// Picks and shows the model for the spawn x, then starts patrolling.
  void Start() override;
  /// Brings the hit box to where the patrol moved the model this frame.
  void LateUpdate() override;
  void OnDestroy() override;
  /// Forgets its model and patrol; Start picks and starts them again.
  void OnReuse() override;
  /// Pauses the patrol, faces yaw 180 and pushes for 1 scaled second, then walks on; a turn
  /// under way goes on once the yaw is back.
  platform::Routine PushPlayerBack();
  /// Switches the controller to `targetState`, active model or not.
  void UpdateAnimation(AnimationState targetState);

 private:
  /// Ramps the playback speed to `targetSpeed` over `duration` scaled seconds.
  void UpdateAnimationSpeed(float targetSpeed, float duration);
  void MoveModel();
  /// Turns the model to this local yaw (degrees) over 1 scaled second.
  void Turn(float yaw);
};

}  // namespace Zundral
