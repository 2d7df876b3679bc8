#pragma once
// The game manager of the game scene: applies the game settings, holds the references many
// components share (main camera, coin manager, panels), lays out the level template for the
// current level index, shows the end screens once, reloads the scene behind a transition, and
// runs the creative-mode keys.
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"

namespace platform {
class Camera;
class SceneObject;
}  // namespace platform

namespace Zundral {

class TransitionManager;
class CurrencyManager;
class LevelManager;
class LevelProgressBar;
class LevelEndScreenBase;
class IncrementalUpgrade;
class MergeFollowers;

class GameManager : public platform::Component {
 public:
  int _testLevel = -1;
  int _levelIndex = 0;
  int _maxLevels = 0;
  static constexpr const char* KEY_LEVEL_INDEX = "LevelIndex";
  /// Highest level index the game plays and stores; the seeded level draw (index + 1121997)
  /// and the advance to the next index stay well inside an int.
  static constexpr int kLastLevelIndex = 1'000'000'000;
  platform::Ref<TransitionManager> _transitionManager;
  platform::Ref<CurrencyManager> coinManager;
  platform::Ref<LevelManager> levelManager;
  platform::Ref<platform::Camera> mainCam;
  platform::Vec3 _targetGravity{0, -9.81f, 0};
  platform::Ref<LevelProgressBar> levelProgressBar;
  platform::Ref<LevelEndScreenBase> _winScreen;
  platform::Ref<LevelEndScreenBase> _loseScreen;
  platform::Ref<platform::SceneObject> upgradePanel;
  platform::Ref<platform::SceneObject> mergePanel;
  platform::Ref<platform::SceneObject> _settingScreen;
  platform::Ref<platform::SceneObject> soulCollectionPoint;
  bool _levelStarted = false;
  bool _levelEnded = false;
  /// The main camera's field of view after the settings were applied (degrees).
  float defaultFOV = 60;
  static platform::Ref<GameManager> Instance;
  platform::Ref<IncrementalUpgrade> _addMinionBtn;
  platform::Ref<IncrementalUpgrade> _playerUpgradeBtn;
  platform::Ref<IncrementalUpgrade> _MergeBtn;
  platform::Ref<MergeFollowers> _mergeFollowers;
  platform::Ref<platform::SceneObject> _hand;
  /// Coins a won level pays, times its number (scene data; 0 pays nothing).
  int levelBonus = 0;
  bool creative = false;

  /// Publishes the manager, applies the settings and lays out the level.
  void Awake() override;
  /// Uncovers the screen from the first frame shown on.
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Sets _levelStarted when the player may move.
  void StartGame();
  void LevelComplete();
  void LevelFailed();
  /// Advances and stores the level index on success, then reloads the scene.
  void ReloadGame(bool isSuccess);
  /// Reloads the scene without touching the level index.
  void ReloadTest();
  /// Shows the settings screen and pauses the game under it: a walk ends, the player's control
  /// is held, and the game clock stops (time scale 0), so no routine, tween, income or motion
  /// of play runs until the screen closes. Nothing while already paused.
  void ShowSettingScreen();
  /// Hides the settings screen and lets the game run on; the player gets control back unless a
  /// scene that took it before the pause still holds it.
  void ClickedOnSettingCancelButton();
  /// Whether the settings screen pauses the game now.
  bool IsPaused() const { return _paused; }

 private:
  void GameSettings();
  void InitLevel();
  void ShowEndScreen(bool won);
  void ReloadScene();
  void SetFollowersWalkingOrIdle();
  platform::Routine MakeMinionsWalk();
  /// Ends the pause: the game clock runs at its earlier scale again.
  void Unpause();

  bool _paused = false;
  float _timeScaleBeforePause = 1;
};

}  // namespace Zundral
