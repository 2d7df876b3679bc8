#pragma once
// A line on screen while the saved game is not taking the player's progress: it is in use by
// another program (the progress waits and is saved once it is free), the disk is full (it waits
// for room), another running game has the save open, or it cannot be written at all (this
// session's progress will not be kept). The log says it once; this says it to the player for as
// long as it holds. A saved game that could not be read, and was set aside for a new one, is
// told for the first seconds of the session that found it.
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class PreferenceStore;
class TextLabel;
}  // namespace platform

namespace Zundral {

class SaveNotice : public platform::Component {
 public:
  static constexpr const char* kWaiting = "Saving as soon as the saved game is free";
  static constexpr const char* kNotKept = "Progress is not being saved";
  static constexpr const char* kDiskFull = "Progress is not being saved: the disk is full";
  static constexpr const char* kOtherGame =
      "Progress is not being saved: the save is open in another game";
  static constexpr const char* kStartedAfresh =
      "The saved game could not be read: it was set aside and a new one started";
  /// How long the line about a saved game set aside shows, in unscaled seconds.
  static constexpr float kStartedAfreshSeconds = 8;

  /// The label that shows the notice; hidden while there is none.
  platform::Ref<platform::TextLabel> label;

  void Update() override;
  /// The line for a store's state, or nullptr when its progress is being saved.
  static const char* NoticeFor(const platform::PreferenceStore& prefs);

 private:
  const char* _shown = nullptr;
  float _afreshShown = 0;  // seconds the line about a saved game set aside has shown
};

}  // namespace Zundral
