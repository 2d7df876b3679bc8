#pragma once
// A line on screen while the saved game is not taking the player's progress: it is in use by
// another program (the progress waits and is saved once it is free), or it cannot be written at
// all (this session's progress will not be kept). The log says it once; this says it to the
// player for as long as it holds.
#include "platform/Component.h"
#include "platform/Lifetime.h"

namespace platform {
class TextLabel;
}

namespace Zundral {

class SaveNotice : public platform::Component {
 public:
  static constexpr const char* kWaiting = "Saving as soon as the saved game is free";
  static constexpr const char* kNotKept = "Progress is not being saved";

  /// The label that shows the notice; hidden while there is none.
  platform::Ref<platform::TextLabel> label;

  void Update() override;

 private:
  const char* _shown = nullptr;
};

}  // namespace Zundral
