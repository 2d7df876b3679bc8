#pragma once
// A value within a range shown by a fill image (health and progress bars). The fill's amount
// follows the normalised value whenever the value is set.
#include "engine/core/BoundEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/ui/Image.h"

namespace platform {

class Slider : public Component {
 public:
  /// The range; change it through SetRange to re-clamp the value.
  float minValue = 0;
  float maxValue = 1;
  /// The image whose fill amount shows the value.
  Ref<Image> fill;
  /// After a set that changed the value.
  BoundEvent onValueChanged;

  /// Within the range.
  float Value() const { return _value; }
  /// Clamps into the range, then updates the fill.
  void SetValue(float value);
  /// The value as 0..1 of the range (0 for an empty range).
  float NormalizedValue() const;
  void SetNormalizedValue(float t);
  /// Changes the range, re-clamping the value.
  void SetRange(float min, float max);

  /// Pulls an authored value into the range and shows it.
  void Awake() override;

 private:
  float Clamped(float value) const;
  void UpdateFill();
  float _value = 0;
};

}  // namespace platform
