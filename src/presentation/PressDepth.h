#pragma once
// The pressed look of a button drawn as a face over a darker lip: while a finger holds the
// button down its face sinks onto the lip, and it rises again when the finger lifts.
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {
class Button;
class RectTransform;
}  // namespace platform

namespace Zundral {

class PressDepth : public platform::Component {
 public:
  /// The face that sinks; it rests at its anchored position and sinks `depth` below it.
  platform::Ref<platform::RectTransform> face;
  /// How far the face sinks, in canvas units (the lip's height).
  float depth = 0;

  void Awake() override;
  void Update() override;
  void OnDisable() override { Rise(); }
  /// Whether the face is down now.
  bool Pressed() const { return _pressed; }

 private:
  void Rise();
  bool _pressed = false;
};

}  // namespace Zundral
