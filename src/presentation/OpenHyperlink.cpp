/*
 * Ties the label's click to a search for the link under the pointer, whose id goes to the URL
 * opener.
 */
#include "presentation/OpenHyperlink.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"
#include "platform/ui/TextLabel.h"

using namespace platform;

namespace Zundral {

void OpenHyperlink::Awake() {
  if (TextLabel* label = Object().GetComponent<TextLabel>()) {
    // The listener can outlast this component, so it holds a Ref and checks it on each click.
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
  // -1 means the pointer is on no link.
  if (link != -1) Services::Of(engine).GetUrlOpener().Open(label->LinkId(link));
}

}  // namespace Zundral
