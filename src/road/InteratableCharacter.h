#pragma once
// A partner character beside the road. It shows the level the player needs; the player's
// presses walk and stop it like a follower while it is with the player. A player who stops
// beside it is accepted (a kiss, then the partner walks along for `_time` seconds) or refused
// (a shove and a hit); a player who keeps running leaves it to be removed further on.
#include <vector>

#include "engine/pool/ObjectPoolState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"
#include "player/AnimationStates.h"

namespace platform {
class Animator;
class Image;
class SceneObject;
class TextLabel;
}  // namespace platform

namespace Zundral {

class PlayerController;

class InteratableCharacter : public platform::Component, public platform::Reusable {
 public:
  /// Where the partner is in its meeting with the player; the routines set it as they go.
  enum class Phase {
    Waiting,          // laid out, not met yet
    Checking,         // the half second after the player entered its trigger
    Refusing,         // walking up, shoving, and the player's hit
    AwaitingRemoval,  // passed by or done refusing: gone once `canDestroy` is seen
    Kissing,          // at the player's side for the kiss, until the timer starts
    Following,        // walking with the player while the timer runs
    Leaving,          // turning about and walking back to its spot
  };
  /// The phase's name for logs and state dumps ("waiting", "checking", ...).
  static const char* PhaseName(Phase phase);

  std::vector<platform::Ref<platform::SceneObject>> _characters;
  platform::Ref<platform::SceneObject> _effect;
  platform::Ref<platform::Animator> _animator;
  int _characterLevel = 4;
  platform::Ref<platform::TextLabel> _characterLevel_Text;
  platform::Ref<platform::SceneObject> _currentCharacter;
  /// Follow time in seconds.
  float _time = 0;
  platform::Ref<platform::Image> _timerImg;
  platform::Ref<platform::SceneObject> _timerObj;
  bool _timerIsRunning = true;
  platform::Ref<platform::SceneObject> _heartEffect;
  bool canDestroy = false;
  Phase GetPhase() const { return _phase; }

  /// Notes the follow time and level the copy was built with (Awake runs once it is built).
  void Awake() override;
  /// Picks the model variant and draws the required level (4, 5 or 6) and its label.
  void Start() override;
  /// Back to a partner not met yet: its meeting, timer and choices are forgotten.
  void OnReuse() override;
  /// The kiss's hearts, left on the road, leave with the partner.
  void OnDestroy() override;
  /// Run on the player when it enters the partner's trigger: 0.5 s later a player still holding
  /// the screen is let go, a standing one gets the partner's reaction.
  platform::Routine CheckIfPlayerCanFollow();
  /// Refuses a weaker player (one soul gain charged) or accepts it (one soul gain paid).
  void FollowPlayer();
  /// Switches the partner's controller to a state; an inactive model changes no trigger.
  void UpdateAnimation(AnimationState targetState);
  /// Leaves the road: back to the pool as built when it came from there, else destroyed with
  /// the parts it sent elsewhere.
  void Leave();

 private:
  /// The parent of the chosen variant: what moves when the partner moves.
  platform::SceneObject* Holder() const;
  void Refuse(PlayerController& player);
  /// The end of the refusal's walk-up: push the player aside and stay on the road.
  void Shove();
  void Accept(PlayerController& player);
  /// Removes the partner within a second of `canDestroy` being set.
  platform::Routine DestroySceneObject();
  /// The player's hit after the shove, then its turn back (1.5 s in all).
  platform::Routine ResetPlayerMovement();
  /// The kiss, the follow time and the walk back to the partner's spot.
  platform::Routine StartTimer();

  /// Set at the kiss: the turn towards the player ends in the same frame and must not idle it.
  bool _kissStarted = false;
  Phase _phase = Phase::Waiting;
  /// The follow time and level as built: the timer uses `_time` up, Start draws the level.
  float _builtTime = 0;
  int _builtLevel = 0;
};

}  // namespace Zundral
