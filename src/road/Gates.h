#pragma once
// One gate of a gate pair: it shows the soul gain that passing it is worth and counts that
// number up or down, one step a frame, when the pair asks it to. A simulation gate's book spins
// while the gate waits.
#include "engine/core/MathUtil.h"
#include "engine/pool/ObjectPoolState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"

namespace platform {
class Material;
class SceneObject;
class TextLabel;
}  // namespace platform

namespace Zundral {

class Gates : public platform::Component, public platform::Reusable {
 public:
  /// False puts "+" in front of the shown number; true shows it as formatted.
  bool _isPositive = false;
  /// The gate's sign: 1 on a positive gate, -1 on a negative one.
  float gateValue = 0;
  /// The scene object of the pair this gate belongs to.
  platform::Ref<platform::SceneObject> gateSet;
  /// Shows the gate's number.
  platform::Ref<platform::TextLabel> _gate_Text;
  /// True on the gates of a simulation pair; their number never changes.
  bool simulationGates = false;
  /// Shown by the soul-collection sequence.
  platform::Ref<platform::SceneObject> effect;
  /// Spins while the gate waits; may be empty.
  platform::Ref<platform::SceneObject> book;
  /// Hidden and shown again by the soul-collection sequence.
  platform::Ref<platform::SceneObject> otherBook;
  /// Scene data only.
  platform::Ref<platform::Material> _hellMaterial;
  /// Scene data only.
  platform::Vec4 _hellColor{0};

  /// Spins the book, half a turn about its local z every 5 scaled seconds.
  void Start() override;

  /// Counts the shown number to the player's current soul gain for `gateValue`, one step a
  /// frame; ends at once on a simulation gate, without a player, or on an unreadable text.
  platform::Routine SetGatesValue();
  /// Shows at once what passing the gate is worth now. Simulation gates, whose number never
  /// counts, show their worth this way, so their label tells the truth too.
  void ShowWorthNow();
  /// A gate keeps no state of its own: reused, it only takes a new identity, so that the
  /// outcome of its last pass lets go of it.
  void OnReuse() override {}
};

}  // namespace Zundral
