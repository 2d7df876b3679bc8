#include "flow/GameManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Display.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/services/Input.h"
#include "engine/services/Resources.h"
#include "engine/services/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenEngine.h"
#include "flow/LevelData.h"
#include "flow/SceneLoader.h"
#include "flow/TransitionManager.h"
#include "followers/PlayerFollower.h"
#include "helpers/Utils.h"
#include "player/PlayerController.h"
#include "presentation/GameSounds.h"
#include "presentation/LevelEndScreenBase.h"
#include "presentation/LevelProgressBar.h"

using namespace platform;

namespace Zundral {

namespace {

// Added to a level index past the authored levels to seed the draw of the level it replays.
constexpr int kLevelSeedOffset = 1121997;
static_assert(GameManager::kLastLevelIndex <= std::numeric_limits<int>::max() - kLevelSeedOffset,
              "the seeded draw of the last level index must fit an int");

}  // namespace

Ref<GameManager> GameManager::Instance;

void GameManager::Awake() {
  Instance = this;
  GameSettings();
  // The level is laid out before anything starts: its template brings the lay-outs the
  // player's road sets are drawn from before the player's first frame.
  InitLevel();
}

void GameManager::Start() {
  // Started in the first frame, the fade opens from the next: the first frame shows the cover
  // closed, the state it opens from. That frame is spared the world the cover hides, so the
  // start shows sooner.
  _transitionManager->StopTransition(0.5f, nullptr);
}

void GameManager::GameSettings() {
  Engine& engine = GetEngine();
  Display& display = Display::Of(engine);
  display.targetFrameRate = 60;
  int height = display.height;
  int width = display.width;
  mainCam = Camera::Main(engine);
  if (static_cast<float>(height) / static_cast<float>(width) > 1.9f) mainCam->fieldOfView += 10;
  defaultFOV = mainCam->fieldOfView;
  Physics::Of(engine).gravity = _targetGravity;
  display.sleepTimeout = Display::kNeverSleep;
}

void GameManager::InitLevel() {
  if (_testLevel == -99) return;
  int stored = Services::Of(GetEngine()).Prefs().GetInt(KEY_LEVEL_INDEX, 0);
  // A negative index names no level, one near the int limit overflows the seeded draw: play
  // the nearest index there is. The store keeps its value until the next win writes one.
  int storedIndex = std::clamp(stored, 0, kLastLevelIndex);
  if (_testLevel == -1 && storedIndex != stored)
    Log::Write("Saved level index " + std::to_string(stored) + " is out of range; playing index " +
               std::to_string(storedIndex));
  _levelIndex = _testLevel == -1 ? storedIndex : _testLevel - 1;
  int levelNumber =
      _levelIndex < _maxLevels
          ? _levelIndex + 1
          : Utils::GetRandomNumberWithSeed(_levelIndex + kLevelSeedOffset, 1, _maxLevels + 1);
  std::string path = "Levels/Level_";
  path += _testLevel == -111 ? std::string("Creative") : std::to_string(levelNumber);
  auto* level = Resources::Of(GetEngine()).Load<LevelData>(path);
  if (!level) return;
  if (_testLevel == -111) _levelIndex = 0;
  levelProgressBar->InitProgressBar(_levelIndex + 1);
  SceneObject* copy = GetEngine().Instantiate(level->levelPrefab);
  copy->SetPosition(Vec3(0));
  copy->SetLocalScale(Vec3(1));
  levelManager = copy->GetComponent<LevelManager>();
}

void GameManager::Update() {
  // The creative keys press upgrade buttons, which the settings screen covers while paused.
  if (!creative || _paused) return;
  Input& input = GetEngine().System<Input>();
  if (input.GetKeyDown(Key::A)) {
    _hand->SetActive(true);
    _hand->SetPosition(_addMinionBtn->Object().Position());
    _addMinionBtn->UpgradeClicked();
    SetFollowersWalkingOrIdle();
  }
  if (input.GetKeyDown(Key::W)) {
    _hand->SetActive(true);
    _hand->SetPosition(_playerUpgradeBtn->Object().Position());
    _playerUpgradeBtn->UpgradeClicked();
  }
  if (input.GetKeyDown(Key::S)) {
    _hand->SetActive(true);
    _hand->SetPosition(_MergeBtn->Object().Position());
    _MergeBtn->UpgradeClicked();
    SetFollowersWalkingOrIdle();
    StartCoroutine(MakeMinionsWalk());
  }
}

void GameManager::SetFollowersWalkingOrIdle() {
  PlayerController* player = PlayerController::Instance.Get();
  auto state = player->isScreenHeld ? PlayerController::AnimationState::Walk
                                    : PlayerController::AnimationState::Idle;
  for (auto& f : player->playerFollowers)
    if (f) f->UpdateAnimation(state);
}

Routine GameManager::MakeMinionsWalk() {
  co_await WaitForSeconds(1.5f);
  SetFollowersWalkingOrIdle();
}

void GameManager::OnDestroy() {
  TweenEngine::Of(GetEngine()).KillAll(false);
  // The clock outlives the scene: the next one must not start frozen.
  Unpause();
}

void GameManager::StartGame() {
  if (PlayerController::Instance->_canMove) _levelStarted = true;
}

void GameManager::LevelComplete() {
  // A finished level pays its bonus, which the win screen counts with the level's earnings.
  if (!_levelEnded && coinManager && levelBonus > 0) {
    const int64_t bonus = static_cast<int64_t>(levelBonus) * (_levelIndex + 1);
    coinManager->earnings.bonus += bonus;
    coinManager->UpdateCurrency(bonus, true, false);
  }
  ShowEndScreen(true);
}
void GameManager::LevelFailed() { ShowEndScreen(false); }

void GameManager::ShowEndScreen(bool won) {
  if (_levelEnded) return;
  _levelEnded = true;
  // The level is over: the player stops where it is and nothing on the road meets it any more.
  PlayerController& player = *PlayerController::Instance;
  player.StopWalking();
  player.TakeControl(ControlHolder::LevelEnd);
  player.isAlive = false;
  if (won) Services::Of(GetEngine()).GetAnalytics().LevelCompleted(_levelIndex + 1);
  int64_t product =
      coinManager->currencyEarnedThisLevel * static_cast<int64_t>(coinManager->multiplier);
  double coins = static_cast<double>(product);
  LevelEndScreenBase* screen = won ? _winScreen.Get() : _loseScreen.Get();
  screen->earnings = coinManager->earnings;
  screen->ShowEndScreen(_levelIndex + 1, coins);
}

void GameManager::ReloadGame(bool isSuccess) {
  if (isSuccess) {
    // The last index is replayed rather than stepped past.
    if (_levelIndex < kLastLevelIndex) ++_levelIndex;
    Services& services = Services::Of(GetEngine());
    services.Prefs().SetInt(KEY_LEVEL_INDEX, _levelIndex);
    services.GetAnalytics().LevelStarted(_levelIndex + 1);
    GameSounds::Play(GetEngine(), GameSounds::kLevelStart);
  }
  ReloadScene();
}

void GameManager::ReloadTest() { ReloadScene(); }

void GameManager::ReloadScene() {
  Engine* engine = &GetEngine();
  _transitionManager->StartTransition(0.5f, [engine] {
    SceneLoader::Instance->LoadScene(SceneManager::Of(*engine).ActiveSceneBuildIndex());
  });
}

void GameManager::ShowSettingScreen() {
  if (_paused) return;
  _paused = true;
  PlayerController& player = *PlayerController::Instance;
  // The finger that was walking is still down; once movement is off its release would never be
  // seen, so the walk ends here as that release would end it.
  player.StopWalking();
  player.TakeControl(ControlHolder::Pause);
  Time& time = GetEngine().GetTime();
  _timeScaleBeforePause = time.timeScale;
  time.timeScale = 0;
  // The sounds of play pause with it; the interface's play on under the screen.
  Services::Of(GetEngine()).GetSound().PausePlay();
  _settingScreen->SetActive(true);
}

void GameManager::ClickedOnSettingCancelButton() {
  _settingScreen->SetActive(false);
  if (!_paused) return;
  Unpause();
  PlayerController::Instance->GiveBackControl(ControlHolder::Pause);
}

void GameManager::Unpause() {
  if (!_paused) return;
  _paused = false;
  GetEngine().GetTime().timeScale = _timeScaleBeforePause;
  Services::Of(GetEngine()).GetSound().ResumePlay();
}

}  // namespace Zundral
