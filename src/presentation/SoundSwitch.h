#pragma once
// The sound switch of the settings screen: mutes and unmutes all of the game's sound, shows the
// state on its label and keeps it in the saved game, so the next run starts as this one ended.
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class TextLabel;
}

namespace Zundral {

class SoundSwitch : public platform::Component {
 public:
  /// The saved-game key: 1 plays sound, 0 is muted (absent: on).
  static constexpr const char* KEY_SOUND_ON = "SoundOn";

  /// Shows "SOUND: ON" or "SOUND: OFF".
  platform::Ref<platform::TextLabel> label;

  /// Applies the saved state to the sound and the label.
  void Awake() override;
  /// Flips the state, applies it and stores it. Bound to the switch's button.
  void Toggle();

 private:
  void Apply(bool on);
};

}  // namespace Zundral
