/*
 * Holds a value within a range and mirrors it in a fill image; sets clamp first, refresh the fill,
 * then notify listeners if the value changed.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

namespace platform {

float Slider::Clamped(float value) const {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN fails the self-comparison and becomes the lower end.
  return value == value ? std::clamp(value, lo, hi) : lo;
}

void Slider::Awake() {
  _value = Clamped(_value);
  UpdateFill();
}

void Slider::SetValue(float value) {
  float next = Clamped(value);
  bool changed = next != _value;
  _value = next;
  UpdateFill();
  if (changed) onValueChanged.Invoke();
}

float Slider::NormalizedValue() const {
  float span = maxValue - minValue;
  // Reversed ranges work too: from 10 to 0, value 8 gives -2 / -10 = 0.2.
  return span == 0 ? 0.0f : std::clamp((_value - minValue) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

void Slider::SetRange(float min, float max) {
  minValue = min;
  maxValue = max;
  SetValue(_value);
}

void Slider::UpdateFill() {
  if (Image* image = fill.Get()) image->SetFillAmount(NormalizedValue());
}

}  // namespace platform
