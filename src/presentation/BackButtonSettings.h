#pragma once
// The phone's back button (Escape on a desktop, the back gesture of the installed web app)
// closes the screen that is open: the settings screen first, else an end screen, through its
// button once it has popped in. On the road with no screen open it opens the settings screen,
// as the settings button of the heads-up display does.
#include "engine/scene/Component.h"

namespace Zundral {

class BackButtonSettings : public platform::Component {
 public:
  void Update() override;
  /// Whether back now closes a screen (the settings, an end screen) rather than opening the
  /// settings over the road: an installed app's back gesture leaves from the plain road.
  static bool ScreenOpen();
};

}  // namespace Zundral
