#pragma once
// A pair of gates across the road. Before its first frame it places its two gates on either
// side at random and picks a question; then its model slides from side to side every 2.5
// seconds, dimming the side it covers, until the soul-collection sequence stops it.
#include <string>
#include <vector>

#include "engine/pool/ObjectPoolState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/tween/Tween.h"

namespace platform {
class Image;
class InterfaceGroup;
class Material;
class Renderer;
class SceneObject;
class TextLabel;
}  // namespace platform

namespace Zundral {

/// One question of a gate pair with the two objects shown along with it.
struct ObjectSet {
  platform::Ref<platform::SceneObject> gainObj;
  platform::Ref<platform::SceneObject> loseObj;
  std::string objectSetQuestion;
};

class Gate_Set : public platform::Component, public platform::Reusable {
 public:
  /// Slides sideways in the gate animation.
  platform::Ref<platform::SceneObject> _model;
  /// Carries the positive gate's Gates.
  platform::Ref<platform::SceneObject> _positiveGate;
  /// Carries the negative gate's Gates.
  platform::Ref<platform::SceneObject> _negativeGate;
  platform::Ref<platform::InterfaceGroup> _positiveGateBg;
  platform::Ref<platform::InterfaceGroup> _negativeGateBg;
  /// The questions to pick from; may be empty.
  std::vector<ObjectSet> _objectSet;
  platform::Ref<platform::TextLabel> _questionText;
  /// Distance of each gate from the centre along local x (local units).
  float gateXValue = 3.8f;
  /// How far the model slides to each side of its start (local units).
  float gateMoveValue = 3.5f;
  /// The model's local x at the start.
  float _startXpos = 0;
  /// Background of the gate on the +x side.
  platform::Ref<platform::InterfaceGroup> _rightImg;
  /// Background of the gate on the -x side.
  platform::Ref<platform::InterfaceGroup> _leftImg;
  /// Material of the +x gate's renderer.
  platform::Ref<platform::Material> _rightMat;
  /// Material of the -x gate's renderer.
  platform::Ref<platform::Material> _leftMat;
  /// The see-through panes that show each gate's colour (may be empty): they follow their
  /// gate's material alpha scaled by `paneOpacity`, so a lit gate never hides the road.
  platform::Ref<platform::Material> _positivePane;
  platform::Ref<platform::Material> _negativePane;
  float paneOpacity = 1;
  platform::Ref<platform::Material> _rightPane;
  platform::Ref<platform::Material> _leftPane;
  /// The running cycle of the gate animation.
  platform::Sequence seq;
  /// Scene data only.
  std::vector<platform::Ref<platform::Renderer>> gate;
  /// Scene data only.
  std::vector<platform::Ref<platform::Image>> bgs;

  /// Places the gates (one random draw), starts the gate animation, then picks a question.
  void Start() override;
  /// Counts the positive gate's number, then the negative gate's; the routines end with the pair.
  void SetGatesValue();
  /// Ends the gate animation; the model finishes at the end it is heading for in 0.2 s.
  void StopGateAnimation();
  /// Forgets the sides and the cycle it chose; Start chooses them again.
  void OnReuse() override;

 private:
  void SetGate();
  void PlayGateAnimation();
};

}  // namespace Zundral
