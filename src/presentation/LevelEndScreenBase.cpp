/*
 * Holds what both end screens share: showing the screen, wording the earnings, pressing the button
 * from code, and the closing effects. ShowEndScreen only switches objects on and off; confetti,
 * sound and haptics wait for a subclass to call them.
 */
#include "presentation/LevelEndScreenBase.h"

#include "economy/CurrencyFormat.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "presentation/GameSounds.h"

using namespace platform;

namespace Zundral {

void LevelEndScreenBase::ShowEndScreen(int /*levelNumber*/, double /*coinsEarned*/) {
  Object().SetActive(true);
  for (auto& hidden : hiddenWhileShown)
    if (SceneObject* o = hidden.Get()) o->SetActive(false);
}

std::string LevelEndScreenBase::EarningsLine(const CurrencyManager::LevelEarnings& earnings) {
  auto part = [](const char* name, int64_t coins) {
    // A negative amount brings its own minus from the number text, so it gets a plain space where
    // others get a plus; zero reads "+0".
    return std::string(name) + (coins < 0 ? " " : " +") + NumberText(static_cast<double>(coins));
  };
  std::string line = part("Road", earnings.road);
  // Road and bonus are listed even at zero, band and spending only when nonzero.
  if (earnings.band != 0) line += "  " + part("Band", earnings.band);
  line += "  " + part("Bonus", earnings.bonus);
  // Spending is stored as a positive cost and negated here, so 200 reads "Spent -200".
  if (earnings.spent != 0) line += "  " + part("Spent", -earnings.spent);
  return line;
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
