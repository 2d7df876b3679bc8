/*
 * Shows the end-of-level screen, with one tween sequence for a win and another for a loss.
 * ShowEndScreen lets the base class do its part and starts the AnimateBanner coroutine, which
 * fills in the texts, rebuilds the layout and then queues the animation. The two branches share
 * the opening fade of the root group, the banner's fade-in and the button that pops up last.
 */
#include "presentation/GenericEndScreen.h"

#include <string>

#include "economy/CurrencyFormat.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "presentation/ScrollingUVs.h"

using namespace platform;

namespace Zundral {

void GenericEndScreen::ShowEndScreen(int levelNumber, double coinsEarned) {
  LevelEndScreenBase::ShowEndScreen(levelNumber, coinsEarned);
  StartCoroutine(AnimateBanner(levelNumber, coinsEarned));
}

Routine GenericEndScreen::AnimateBanner(int levelNumber, double coinsEarned) {
  // A loss reads as its own minus sign, a gain or nothing at all with a plus (a -0 too).
  if (coinsEarned == 0) coinsEarned = 0;
  moneyEarnedText->SetText((coinsEarned < 0 ? "" : "+") + NumberText(coinsEarned) + " <sprite=0>");
  // The earnings line is optional; the other labels, groups and transforms here are used without a
  // check and must be set in the scene.
  if (TextLabel* line = earningsText.Get()) line->SetText(EarningsLine(earnings));
  // Sized to the new text before anything animates.
  moneyEarnedTransform->ForceRebuildLayout();
  headerText->SetText("LEVEL " + std::to_string(levelNumber) +
                      (isWinScreen ? "\nCOMPLETED" : "\nFAILED"));

  TweenEngine& tweens = TweenEngine::Of(GetEngine());
  InterfaceGroup* root = _rootGroup.Get();
  SceneObject* container = _scaleContainer.Get();
  // The sequence belongs to this screen, so its callbacks never outlive it.
  Sequence sequence = tweens.NewSequence(this);
  sequence.Append(
      tweens.Value(root, 0, 1, 0.3f, [root](float a) { root->alpha = a; }).SetEase(Ease::Linear));
  if (isWinScreen) {
    sequence.Append(DoAnchorPosX(*_banner, 0, 0.3f));
    // The glow, haptics and confetti go off at the top of the swell to 1.15, and the glow then
    // fades while the container settles back to 1.
    sequence.Append(tweens.Scale(container, 1.15f, 0.2f).SetEase(Ease::Linear).OnComplete([this] {
      PlayHaptics(true);
      _glow->Object().SetActive(true);
      ShowConfetti();
    }));
    sequence.Append(DoFade(*_glow, 0, 0.35f).SetEase(Ease::Linear));
    sequence.Join(tweens.Scale(container, 1.0f, 0.35f).SetEase(Ease::Linear).OnComplete([this] {
      _scrollingShine->SetEnabled(true);
      // Started from the callback, this fade runs on its own and is not a step of the sequence.
      DoFade(*_moneyEarnedGroup, 1, 0.25f).SetEase(Ease::OutQuad);
    }));
  } else {
    sequence.Append(DoAnchorPosX(*_banner, 0, 0.35f).SetEase(Ease::OutQuad));
    sequence.Join(DoFade(*_moneyEarnedGroup, 1, 0.25f).SetEase(Ease::OutQuad));
    // With no duration this jumps straight to 1.15, so a loss has no swell, only the haptics and
    // the settling that follows.
    sequence.Append(tweens.Scale(container, 1.15f, 0).SetEase(Ease::Linear).OnComplete([this] {
      PlayHaptics(false);
    }));
    sequence.Append(tweens.Scale(container, 1.0f, 0.35f).SetEase(Ease::Linear));
  }
  // Join runs beside the last appended step, which in both branches is timed with the container
  // settling back to 1.
  sequence.Join(DoFade(*_bannerGroup, 1, 0.35f).SetEase(Ease::Linear));
  sequence.Append(
      tweens.Scale(interactionButton.Get(), 1.0f, 0.3f).SetDelay(0.5f).SetEase(Ease::OutBack));

  // Nothing follows this wait, and it does not hold up the sequence: a win's steps take 1.45 s
  // even without the button's delay.
  co_await WaitForSeconds{1.0f};
}

}  // namespace Zundral
