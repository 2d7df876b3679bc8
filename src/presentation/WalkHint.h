#pragma once
// The first-time hint: "HOLD TO WALK" with a hand pressing the screen, shown to a player who
// has never walked until the first walk. The saved game remembers that walk, so a returning
// player never sees the hint again.
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class SceneObject;
}

namespace Zundral {

class PlayerController;

class WalkHint : public platform::Component {
 public:
  /// 1 once the player has walked; absent for a new player.
  static constexpr const char* KEY_WALKED = "HasWalked";

  /// The hint shown on the screen (text and hand); hidden once the player has walked.
  platform::Ref<platform::SceneObject> hint;
  /// The hand that presses, and the ring that spreads under its fingertip.
  platform::Ref<platform::SceneObject> hand;
  platform::Ref<platform::SceneObject> ring;
  platform::Ref<PlayerController> player;

  void Start() override;
  void Update() override;
  /// Whether the hint shows now.
  bool Showing() const;

 private:
  void Hide();
};

}  // namespace Zundral
