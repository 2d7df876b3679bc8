#include "presentation/LevelEndScreenBase.h"

#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "presentation/GameSounds.h"

using namespace platform;

namespace Zundral {

void LevelEndScreenBase::ShowEndScreen(int /*levelNumber*/, double /*coinsEarned*/) {
  Object().SetActive(true);
  for (auto& hidden : hiddenWhileShown)
    if (SceneObject* o = hidden.Get()) o->SetActive(false);
}

bool LevelEndScreenBase::PressInteractionButton() {
  SceneObject* o = interactionButton.Get();
  Button* button = o ? o->GetComponent<Button>() : nullptr;
  if (!button || !EventSystem::Of(GetEngine()).WouldTapReach(*button)) return false;
  button->onClick.Invoke();
  return true;
}

void LevelEndScreenBase::ShowConfetti() { _confetti->SetActive(true); }

void LevelEndScreenBase::PlayHaptics(bool isSuccess) {
  Services::Of(GetEngine())
      .GetHaptics()
      .Play(isSuccess ? HapticType::Success : HapticType::Failure);
  GameSounds::Play(GetEngine(), isSuccess ? GameSounds::kLevelComplete : GameSounds::kLevelFailed);
}

}  // namespace Zundral
