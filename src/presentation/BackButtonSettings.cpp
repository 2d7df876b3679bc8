/*
 * Polls for Escape every frame and passes it to the GameManager instance, doing nothing while
 * there is none.
 */
#include "presentation/BackButtonSettings.h"

#include "flow/GameManager.h"
#include "platform/Engine.h"
#include "platform/Input.h"

namespace Zundral {

void BackButtonSettings::Update() {
  if (!GetEngine().System<platform::Input>().GetKeyDown(platform::Key::Escape)) return;
  if (GameManager* gm = GameManager::Instance.Get()) gm->ShowSettingScreen();
}

}  // namespace Zundral
