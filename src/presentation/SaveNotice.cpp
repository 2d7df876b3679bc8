/*
 * Checks the preference store every frame but touches the label only when the notice changes.
 */
#include "presentation/SaveNotice.h"

#include "platform/Engine.h"
#include "platform/Services.h"
#include "platform/ui/TextLabel.h"

using namespace platform;

namespace Zundral {

void SaveNotice::Update() {
  TextLabel* l = label.Get();
  if (!l) return;
  const PreferenceStore& prefs = Services::Of(GetEngine()).Prefs();
  // Progress that cannot be kept outranks progress that is merely waiting.
  const char* notice = !prefs.KeepsProgress() ? kNotKept : prefs.HasPending() ? kWaiting : nullptr;
  if (notice == _shown) return;
  _shown = notice;
  l->Object().SetActive(notice != nullptr);
  if (notice) l->SetText(notice);
}

}  // namespace Zundral
