#pragma once
// Coins that burst out of a point of the screen and fly into the coin counter: the look of a
// gain credited. A fixed set of pictures made with the interface, reused for every burst; they
// carry no coins (the balance changes where the game credits it) and draw no numbers from the
// game's shared random sequence, so the burst changes nothing in play.
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class SceneObject;
}

namespace Zundral {

class CoinBurst : public platform::Component {
 public:
  /// The pictures that fly, children of this object, hidden at rest.
  std::vector<platform::Ref<platform::SceneObject>> coins;
  /// What they fly into (the counter's coin icon).
  platform::Ref<platform::SceneObject> target;

  /// Bursts the coins out of this world point (as the main camera sees it) into the target.
  void FromWorld(platform::Vec3 world);
  /// Bursts the coins out of this screen pixel (bottom-left origin) into the target.
  void FromScreen(platform::Vec2 pixel);
  /// How many coins are on their way now.
  int Flying() const;
};

}  // namespace Zundral
