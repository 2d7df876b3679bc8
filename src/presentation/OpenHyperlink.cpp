/*
 * Connects the label's click event to a link lookup. Awake subscribes once, and each click then
 * hit-tests the pointer position against the label's text.
 */
#include "presentation/OpenHyperlink.h"

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Input.h"
#include "engine/services/Services.h"
#include "engine/ui/TextLabel.h"

using namespace platform;

namespace Zundral {

void OpenHyperlink::Awake() {
  if (TextLabel* label = Object().GetComponent<TextLabel>()) {
    // The listener stays with the label, so it holds a Ref and checks it on each click instead of
    // keeping a raw this.
    Ref<OpenHyperlink> self(this);
    label->onClick.AddListener([self] {
      if (OpenHyperlink* h = self.Get()) h->OnPointerClick();
    });
  }
}

void OpenHyperlink::OnPointerClick() {
  TextLabel* label = Object().GetComponent<TextLabel>();
  if (!label) return;
  Engine& engine = GetEngine();
  int link = label->FindLinkAt(Input::Of(engine).PointerPosition());
  if (link != -1) Services::Of(engine).GetUrlOpener().Open(label->LinkId(link));
}

}  // namespace Zundral
