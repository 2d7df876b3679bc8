#pragma once
// The player's runner and the hub of the game. The player stands on a path follower that
// carries it along the road; holding the pointer walks, releasing stops. This header holds the
// whole data model; its behaviour is split by concern:
//   PlayerController.cpp   start-up, hold control, animation, level label
//   PlayerFollowers.cpp    adding, arranging, storing and restoring followers
//   PlayerSoulGain.cpp     what a gate, hit or partner is worth, and turning it into coins
//   PlayerTriggers.cpp     trigger handling, gate outcomes, the soul-collection sequence
//   PlayerPower.cpp        knock-back, screen shake, degradation, power upgrade
//   PlayerRoadSets.cpp     laying out the heaven and hell road sets
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/scene/Template.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "player/AnimationStates.h"
#include "player/ControlHolder.h"
#include "player/PlayerUpgrades.h"

namespace platform {
class Animator;
class Collider;
class Image;
class Light;
class ParticleEffect;
class PathFollower;
class SceneObject;
class TextLabel;
}  // namespace platform

namespace Zundral {

class CameraFollow;
class CoinBurst;
class Gate_Set;
class Gates;
class IncrementalUpgrade;
class InteratableCharacter;
class MergeFollowers;
class PlayerFollower;
class SoulQuestion;
class SoulVFX;

class PlayerController : public platform::Component {
 public:
  using AnimationState = Zundral::AnimationState;
  template <class T>
  using Ref = platform::Ref<T>;
  using SceneObjectRef = Ref<platform::SceneObject>;

  /// One authored lay-out of a road side: where each kind of road object goes.
  struct SpawnPoints {
    std::vector<SceneObjectRef> _NPC_SpawnPoints;
    std::vector<SceneObjectRef> _gate_SpawnPoints;
    std::vector<SceneObjectRef> _simulationgate_SpawnPoints;
    std::vector<SceneObjectRef> _enemy_SpawnPoints;
    std::vector<SceneObjectRef> _interactable_SpawnPoints;
  };
  /// The ray effects of a soul loss.
  struct PlayerEffects {
    std::vector<Ref<platform::ParticleEffect>> rays;
  };

  static Ref<PlayerController> Instance;

  Ref<platform::PathFollower> _pathFollower;
  SceneObjectRef _playerModel;  // not used
  SceneObjectRef _rotateObject;
  /// Yaw (degrees) the model turns to in the soul scene, to face the camera's front view.
  float _soulSceneTurn = 0;
  SceneObjectRef _playerStageParent;
  SceneObjectRef _swerveControl;  // not used
  Ref<platform::Animator> _animator;
  std::vector<Ref<platform::Animator>> _animators;
  std::vector<SceneObjectRef> _playerStageModels;
  std::vector<SceneObjectRef> _followerPoints;
  platform::Template _followersPrefab;
  int _followerCount = 0;
  std::vector<Ref<PlayerFollower>> playerFollowers;
  std::vector<Ref<InteratableCharacter>> interatableCharacters;
  SceneObjectRef vfxPoint;
  SceneObjectRef mergePoint;
  SceneObjectRef partnerPoint;
  std::vector<SceneObjectRef> parentObj;
  float _playerLevel = 1;
  Ref<platform::TextLabel> _playerLevelText;
  SceneObjectRef _playerLevelText_parent;  // not used
  float _playerKillCount = 0;
  float soulCollectionPower = 1;
  std::shared_ptr<PlayerUpgrades> _playerUpgrades;
  Ref<platform::Image> _soulMultiplier_Img;
  SceneObjectRef _playerCanvas;
  SceneObjectRef _rock;
  Ref<platform::TextLabel> _playerSoulGainText;
  Ref<SoulVFX> soulVFX;  // not used
  SceneObjectRef _transformationEffect;
  SceneObjectRef _gateCollsitionGainEffect;
  std::vector<Ref<platform::ParticleEffect>> _gainEffect;
  SceneObjectRef _gateCollsitionLoseEffect;
  SceneObjectRef mergeEffect;
  Ref<platform::Light> backGroundLight;
  std::vector<PlayerEffects> _soulLoseEffect;
  SceneObjectRef _screenShakeEffect;
  /// Flashes the colour of a gate passed over the scene; may be empty.
  Ref<platform::Image> _gateFlash;
  /// Flies coins into the counter when a gain is credited; may be empty.
  Ref<CoinBurst> _coinBurst;
  /// Shows a soul scene's question on the screen while the scene plays; may be empty.
  Ref<SoulQuestion> _soulQuestion;
  int effectMask = -1;
  int lightMask = -1;
  Ref<platform::Light> mainLight;
  std::vector<SpawnPoints> spawnPointsHeaven;
  std::vector<SpawnPoints> spawnPointsHell;
  std::vector<SceneObjectRef> _NPC_SpawnPoints;  // not used
  std::vector<SceneObjectRef> _gate_SpawnPoints;
  std::vector<SceneObjectRef> _simulationgate_SpawnPoints;
  std::vector<SceneObjectRef> _enemy_SpawnPoints;
  std::vector<SceneObjectRef> _interactable_SpawnPoints;
  std::vector<platform::Template> _NPC_SetOptions;  // not used
  platform::Template _gateObj;
  platform::Template _simulationgateObj;
  platform::Template _enemyObj;
  platform::Template _interactableObj;
  std::vector<SceneObjectRef> _levelObjectsHeaven;
  std::vector<SceneObjectRef> _levelObjectsHell;
  std::vector<Ref<Gate_Set>> _gatesHeaven;
  std::vector<Ref<Gate_Set>> _gatesHell;
  Ref<CameraFollow> cameraFollow;
  Ref<MergeFollowers> mergeFollowers;
  /// Follow speed of the path follower while walking (units per second).
  float _defaultSpeed = 8;
  float _currentSpeed = 0;  // not used
  /// Follow speed while knocked back (units per second).
  float _knockBackSpeed = 12;
  float _dragMagnitude = 0.02f;    // not used
  float _dragSpeed = 10;           // not used
  float _maxSidewaysMovement = 0;  // not used
  float _maxRotation = 0;          // not used
  bool _canMove = true;
  bool isAlive = false;
  float _leftLimit = 0;         // not used
  float _rightLimit = 0;        // not used
  platform::Vec3 _startPos{0};  // not used
  platform::Vec3 _curPos{0};    // not used
  bool isScreenHeld = false;
  bool _isButtonClicked = false;
  platform::RoutineHandle _knockBackroutine;
  std::vector<std::string> followers;
  float yPos = 0;

  static constexpr const char* KEY_PLAYER_LEVEL = "PlayerLevel";
  static constexpr const char* KEY_PLAYER_FOLLOWERS = "PlayerFollowers";

  void Awake() override;
  void Start() override;
  void Update() override;
  /// The trigger handling: what the player's collider entered decides the outcome.
  void OnTriggerEnter(platform::Collider& other) override;

  // --- run, controls and animation ---
  /// Switches the active stage model's controller to a state.
  void UpdateAnimation(AnimationState targetState);
  /// The level truncated toward zero.
  int GetPlayerStage() const;
  /// The highest level and follower stage there is: one per stage model (at least 1).
  int LastStage() const;
  /// Whether the player wears the last of its stage models: no power upgrade is left to buy.
  bool AtLastStage() const;
  /// Binds to the press of an upgrade button: that press does not start a walk.
  void ClickedOnUpgradeButtons();
  /// Has no effect.
  void StartGame();
  /// Ends a walk as a release of the pointer would (standing view and panels); nothing while
  /// standing. Used when the game pauses under a held finger.
  void StopWalking();
  /// A scene takes the player's control: a walk under way stops where the player stands (the
  /// scene sets its own pose and view), and presses go unseen until every holder gave it back.
  void TakeControl(ControlHolder who);
  /// A scene that took control is over. Once no other holder keeps it (a pause screen among
  /// them), the player walks on if the finger is down off the buttons, else stands as after a
  /// release (standing view, panels). A hand-back without a take changes nothing.
  void GiveBackControl(ControlHolder who);
  /// Whether this holder keeps the player's control now.
  bool HoldsControl(ControlHolder who) const { return _controlHolds[static_cast<size_t>(who)] > 0; }

  // --- road sets ---
  /// Lays out one road side afresh: 0 heaven, anything else hell.
  void SetLevel(int set);
  /// Readies in the object pool as many copies of each road object as the lay-outs of both
  /// sides can stand at once, so that no later lay-out builds one.
  void PrewarmRoadSets();
  /// Has every gate pair on the road count its numbers to the current soul gain.
  void RefreshGateValues();

  // --- gate outcomes and soul gain ---
  /// The outcome of a plain gate the player passed (3.1 s for a gain, 2 s for a loss).
  platform::Routine GateCollision(platform::Ref<Gates> gate);
  /// Shows the floating soul gain over the player for `sign`: a gain green with a plus, a loss
  /// red with its minus, popping up with an overshoot.
  void ShowSoulGainText(float sign);
  /// The feel of a gate passed: the scene flashes the gate's colour and the player's figure
  /// squashes and stretches (its visual root only: colliders and path are untouched).
  void GateFeedback(float sign);
  /// The soul gain for `sign` (as a rule 1 or -1) from the player's and followers' tables.
  float CalculatePlayerGain(float sign) const;
  /// Turns a soul gain into coins; a minionGain of 0 means "compute it from sign".
  void IncreasePlayerKillCount(float sign, float minionGain);
  /// The light of a soul or merge scene: the main light keeps to the effect layers while the
  /// background light dims to 0.1 over `seconds` and back, then both are restored. A dim still
  /// running is cut short, so every dim starts from and returns to the light's resting level.
  void DimForSoulScene(float seconds);

  // --- knock-back, degradation, power ---
  /// Shakes the camera and pulses the screen-shake overlay for 1 s.
  void ShowScreenShakeEffect();
  /// Lowers the level by one, in creative mode only.
  void DegradePlayer();
  /// Raises the level by one and plays the transformation; unlocks `btn` when the model is in.
  void UpgradePlayerModel_PowerButton(IncrementalUpgrade* btn);
  /// The transformation: jump, two turns, swap to the current level's stage model (1.1 s).
  platform::Routine UpgradePlayerModel(platform::Ref<IncrementalUpgrade> btn);

  // --- followers ---
  /// Adds one follower of this stage, sliding into the next free slot over `time` seconds.
  void AddFollower(int followerStage, float time, bool addAtCenter);
  /// Closes the gaps in the slots after a merge (last follower to slot 0).
  platform::Routine ReArrangeMinions();
  /// The band as the saved game holds it: each follower's stage and a comma, in joining order
  /// (the follower a merge under way is making last).
  std::string GetFollowerPlayerString() const;
  /// Stage of the follower a merge under way is making, 0 when none.
  int ComingMergedStage() const;
  /// Whether every slot is taken or promised to the follower a merge is making.
  bool BandIsFull() const;
  /// Saves the band; a band the saved game already holds is not written again.
  void StoreBand(const std::string& band);

 private:
  void InitSplineMovement();
  void EnableControls();
  void DisableControls();
  void SetPlayer();
  void SetPlayerLevelText();
  void UpdateAnimationSpeed(float targetSpeed, float duration);
  void SetEveryoneAnimation(AnimationState state);
  /// Brings the band back from the saved game, writing nothing to it.
  void RestoreFollowers();
  /// AddFollower without storing the band or refreshing the gates; false when the band is full.
  bool JoinBand(int followerStage, float time, bool addAtCenter);
  platform::Routine KnockBack();
  void InSimulationGate(float sign, Gates* gate);
  platform::Routine ShowSoulsCollection(float sign, platform::Ref<Gates> gate);
  void SetSoulCollectionPower(float sign);
  platform::Routine DegradeLater(float seconds);
  void SetFollowersAnimation(AnimationState state);
  /// Whether a partner this player laid out still stands at this world spot.
  bool PartnerStandsAt(platform::Vec3 spot) const;

  /// The background light's intensity at rest, read at the first dim (negative until then).
  float _backLightRest = -1;
  /// How many scenes of each kind hold the player's control (two partners may react at once).
  std::array<uint8_t, kControlHolderCount> _controlHolds{};
  /// Partners laid out by this player; a lay-out puts no second one on a spot still taken.
  std::vector<Ref<InteratableCharacter>> _partnersOnRoad;
  /// The running squash and stretch of a gate passed.
  platform::Sequence _squash;
};

}  // namespace Zundral
