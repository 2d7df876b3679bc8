/*
 * Polls the preference store every frame, turns its state into one line of text and touches the
 * label only when that line changes. A current saving problem takes precedence over the note about
 * a save set aside.
 */
#include "presentation/SaveNotice.h"

#include "engine/scene/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/TextLabel.h"

using namespace platform;

namespace Zundral {

const char* SaveNotice::NoticeFor(const PreferenceStore& prefs) {
  switch (prefs.Problem()) {
    case SaveProblem::Held: return kWaiting;
    case SaveProblem::DiskFull: return kDiskFull;
    case SaveProblem::OtherGame: return kOtherGame;
    case SaveProblem::WriteFailing:
    case SaveProblem::ReadOnly:
    case SaveProblem::MemoryOnly: return kNotKept;
    case SaveProblem::None: break;
  }
  // A store that cannot tell why.
  return !prefs.KeepsProgress() ? kNotKept : prefs.HasPending() ? kWaiting : nullptr;
}

void SaveNotice::Update() {
  TextLabel* l = label.Get();
  if (!l) return;
  const PreferenceStore& prefs = Services::Of(GetEngine()).Prefs();
  const char* notice = NoticeFor(prefs);
  // The time counts only on frames that show this line, so a problem notice in between does not
  // use up its 8 seconds.
  if (!notice && prefs.StartedAfresh() && _afreshShown < kStartedAfreshSeconds) {
    notice = kStartedAfresh;
    _afreshShown += GetEngine().GetTime().unscaledDeltaTime;
  }
  // Comparing pointers is enough, as each notice is one of the class's constants. _shown starts as
  // nullptr, so a label with nothing to say is left as the scene set it.
  if (notice == _shown) return;
  _shown = notice;
  l->Object().SetActive(notice != nullptr);
  if (notice) l->SetText(notice);
}

}  // namespace Zundral
