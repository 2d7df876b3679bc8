#pragma once
// The music follows the side of the road the player is on: a calm heaven piece, a darker hell
// piece, crossfading at the border. It starts with the player's first touch (a browser plays
// sound only after a gesture; the desktop does the same, so both sound alike) and, as the sound
// service outlives the scene, plays on across reloads.
#include "engine/scene/Component.h"

namespace Zundral {

class SideMusic : public platform::Component {
 public:
  /// Seconds the two pieces overlap when the side changes.
  float crossfade = 2.5f;

  void Update() override;

 private:
  int _side = -1;  // 0 heaven, 1 hell, -1 not started
};

}  // namespace Zundral
