/*
 * Shows a gate pair's question as a screen caption in place of its label in the world. Show hides
 * that label and remembers it in _worldLabel; Hide brings it back at once, while the caption fades
 * out.
 */
#include "presentation/SoulQuestion.h"

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/TextLabel.h"
#include "road/Gate_Set.h"

using namespace platform;

namespace Zundral {

void SoulQuestion::Show(Gate_Set* set) {
  TextLabel* words = set ? set->_questionText.Get() : nullptr;
  // A set without words returns before Hide, so a question already on screen stays.
  if (!words || words->Text().empty() || !caption || !text) return;
  // Must come before _worldLabel is overwritten, or the previous pair's label would stay hidden.
  Hide();
  // The label hangs in the pair's own world canvas: hiding that hides its plate too.
  _worldLabel = words->Object().Parent();
  if (_worldLabel) _worldLabel->SetActive(false);
  text->SetText(words->Text());
  caption->SetActive(true);
  _showing = true;
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  SceneObject* root = caption.Get();
  tweens.Kill(root);
  root->SetLocalScale(Vec3(0.6f));
  tweens.Scale(root, 1.0f, 0.35f).SetEase(Ease::OutBack);
  if (InterfaceGroup* g = group.Get()) {
    // Hide may just have started a fade-out that ends by switching the caption off; it must not
    // finish over the new question.
    tweens.Kill(g);
    g->alpha = 0;
    DoFade(*g, 1, 0.25f).SetEase(Ease::OutQuad);
  }
}

void SoulQuestion::Hide() {
  if (SceneObject* label = _worldLabel.Get()) label->SetActive(true);
  _worldLabel = {};
  _showing = false;
  if (!caption || !caption->ActiveSelf()) return;
  InterfaceGroup* g = group.Get();
  if (!g) {
    caption->SetActive(false);
    return;
  }
  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  tweens.Kill(g);
  Ref<SceneObject> root = caption;
  DoFade(*g, 0, 0.2f).SetEase(Ease::InQuad).OnComplete([root] {
    if (root) root->SetActive(false);
  });
}

// Empty as soon as Hide is called, even while the caption is still fading.
std::string SoulQuestion::Shown() const { return _showing && text ? text->Text() : ""; }

}  // namespace Zundral
