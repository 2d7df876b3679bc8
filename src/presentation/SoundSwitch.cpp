/*
 * Keeps the engine's mute flag and the label in step by sending both the saved state and each
 * toggle through Apply.
 */
#include "presentation/SoundSwitch.h"

#include "engine/scene/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/TextLabel.h"

using namespace platform;

namespace Zundral {

void SoundSwitch::Awake() { Apply(Services::Of(GetEngine()).Prefs().GetInt(KEY_SOUND_ON, 1) != 0); }

void SoundSwitch::Toggle() {
  Services& services = Services::Of(GetEngine());
  // Sound that is muted now is to be on next, so the flag is already the new state.
  const bool on = services.GetSound().Muted();
  Apply(on);
  services.Prefs().SetInt(KEY_SOUND_ON, on ? 1 : 0);
}

void SoundSwitch::Apply(bool on) {
  Services::Of(GetEngine()).GetSound().SetMuted(!on);
  if (TextLabel* l = label.Get()) l->SetText(on ? "SOUND: ON" : "SOUND: OFF");
}

}  // namespace Zundral
