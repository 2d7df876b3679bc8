#pragma once
// The game's end screen: fades in, slides its banner in, pops, plays a success or failure
// haptic and, on a win, the glow, the confetti and the banner's shine.
#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"
#include "presentation/LevelEndScreenBase.h"

namespace platform {
class Image;
class InterfaceGroup;
class RectTransform;
class SceneObject;
}  // namespace platform

namespace Zundral {

class ScrollingUVs;

class GenericEndScreen : public LevelEndScreenBase {
 public:
  /// Fades the whole screen in from alpha 0.
  platform::Ref<platform::InterfaceGroup> _rootGroup;
  /// Slides horizontally to anchored x = 0.
  platform::Ref<platform::RectTransform> _banner;
  platform::Ref<platform::InterfaceGroup> _bannerGroup;
  /// Pops to 1.15, then back to 1.
  platform::Ref<platform::SceneObject> _scaleContainer;
  /// Win only: switched on at the pop and faded out.
  platform::Ref<platform::Image> _glow;
  /// Win only: enabled once the pop settles.
  platform::Ref<ScrollingUVs> _scrollingShine;
  platform::Ref<platform::InterfaceGroup> _moneyEarnedGroup;

  void ShowEndScreen(int levelNumber, double coinsEarned) override;

 private:
  platform::Routine AnimateBanner(int levelNumber, double coinsEarned);
};

}  // namespace Zundral
