#pragma once
// The phone's back button (Escape on a desktop) opens the settings screen, as the settings
// button of the heads-up display does.
#include "platform/Component.h"

namespace Zundral {

class BackButtonSettings : public platform::Component {
 public:
  void Update() override;
};

}  // namespace Zundral
