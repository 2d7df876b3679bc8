#include "flow/LevelLap.h"

#include <algorithm>

#include "engine/motion/PathFollower.h"
#include "engine/motion/SplinePath.h"
#include "flow/GameManager.h"
#include "player/PlayerController.h"
#include "presentation/GameSounds.h"
#include "presentation/LevelProgressBar.h"

using namespace platform;

namespace Zundral {
namespace {

// The bar is moved on in steps of this share of the lap, not every frame.
constexpr float kBarStep = 0.002f;

}  // namespace

void LevelLap::Start() {
  PlayerController* player = PlayerController::Instance.Get();
  PathFollower* path = player ? player->_pathFollower.Get() : nullptr;
  if (!path || !path->path) return;
  _lapLength = path->path->Length();
  _startTravelled = path->Travelled();
  if (GameManager* gm = GameManager::Instance.Get(); gm && gm->levelProgressBar)
    gm->levelProgressBar->SetProgressBarValues(0, _lapLength);
}

void LevelLap::Update() {
  GameManager* gm = GameManager::Instance.Get();
  PlayerController* player = PlayerController::Instance.Get();
  if (_lapLength <= 0 || !gm || !player || gm->_levelEnded) return;
  const float along = static_cast<float>(player->_pathFollower->Travelled() - _startTravelled);
  if (along <= _furthest) return;
  _furthest = std::min(along, _lapLength);
  LevelProgressBar* bar = gm->levelProgressBar.Get();
  if (_furthest >= _lapLength) {
    if (bar) bar->UpdateProgressBar(-1);
    // The line is crossed now; the win screen and its fanfare follow.
    GameSounds::Play(GetEngine(), GameSounds::kLapEnd);
    gm->LevelComplete();
    return;
  }
  if (bar && _furthest - _shown >= _lapLength * kBarStep) {
    bar->UpdateProgressBar(_furthest);
    _shown = _furthest;
  }
}

}  // namespace Zundral
