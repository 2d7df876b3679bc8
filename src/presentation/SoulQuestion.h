#pragma once
// The question of a soul scene ("Share your bread?") as a caption on the screen: the front view
// stands so close to the gate that the pair's own label above it would lie behind the heads-up
// display and past the screen's edges, so for the length of the scene that label hides and the
// caption shows its words low on the screen, under the runner's feet.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class InterfaceGroup;
class SceneObject;
class TextLabel;
}  // namespace platform

namespace Zundral {

class Gate_Set;

class SoulQuestion : public platform::Component {
 public:
  /// The caption's root (plate and text), hidden while no soul scene plays.
  platform::Ref<platform::SceneObject> caption;
  platform::Ref<platform::TextLabel> text;
  platform::Ref<platform::InterfaceGroup> group;

  /// Shows the question of `set` (the pair the runner walked into) and hides its label.
  void Show(Gate_Set* set);
  /// Fades the caption out and gives the pair its label back.
  void Hide();
  /// The question shown now; empty once hidden (also while the caption fades out).
  std::string Shown() const;

 private:
  platform::Ref<platform::SceneObject> _worldLabel;  // the pair's label, hidden by Show
  bool _showing = false;
};

}  // namespace Zundral
