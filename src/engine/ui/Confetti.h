#pragma once
// Paper confetti over an interface: the child elements of this element rain down across its
// rect from above its top edge, each drifting, spinning and flipping on a path of its own.
// Every time the component is enabled the shower starts again; a piece that has fallen past the
// bottom edge is switched off, and once all are down the component does nothing per frame.
// The paths come from a small generator of its own, seeded by `seed`, so the shower is the
// same every time and the game's shared random sequence is left untouched.
#include <cstdint>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"

namespace platform {

class Confetti : public Component {
 public:
  /// Seconds over which the pieces set off (each waits a random part of it).
  float spread = 0.8f;
  /// Downward speed at the start, canvas units per second (each piece picks within the range).
  Vec2 startSpeed{350, 600};
  /// Downward acceleration, canvas units per second squared.
  float gravity = 320;
  /// Side-to-side sway, canvas units either way.
  Vec2 sway{20, 70};
  /// Turns per second about the screen's normal, either way.
  float spin = 1.2f;
  /// Seed of the pieces' paths.
  uint32_t seed = 7;

  void OnEnable() override;
  void Update() override;

  /// Whether any piece is still falling.
  bool Running() const { return _running; }

 private:
  struct Piece {
    float x, top, delay, speed, swayWidth, swayRate, phase, turnRate, flipRate;
  };
  void Place(SceneObject& piece, const Piece& path, float height);

  std::vector<Piece> _pieces;
  float _age = 0;
  bool _running = false;
};

}  // namespace platform
