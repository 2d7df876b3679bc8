#include "presentation/BackButtonSettings.h"

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Input.h"
#include "flow/GameManager.h"
#include "presentation/LevelEndScreenBase.h"

namespace Zundral {

bool BackButtonSettings::ScreenOpen() {
  const GameManager* gm = GameManager::Instance.Get();
  return gm && ((gm->_settingScreen && gm->_settingScreen->ActiveSelf()) || gm->_levelEnded);
}

void BackButtonSettings::Update() {
  if (!GetEngine().System<platform::Input>().GetKeyDown(platform::Key::Escape)) return;
  GameManager* gm = GameManager::Instance.Get();
  if (!gm) return;
  if (gm->_settingScreen && gm->_settingScreen->ActiveSelf()) {
    gm->ClickedOnSettingCancelButton();
    return;
  }
  // An end screen is left only through its button; back presses it once a tap could, and
  // never opens the settings over a finished level.
  if (gm->_levelEnded) {
    for (LevelEndScreenBase* screen : {gm->_winScreen.Get(), gm->_loseScreen.Get()})
      if (screen && screen->Object().ActiveInHierarchy()) screen->PressInteractionButton();
    return;
  }
  gm->ShowSettingScreen();
}

}  // namespace Zundral
