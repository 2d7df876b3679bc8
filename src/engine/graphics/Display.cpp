/*
 * Clamps and records the quality level. Stepping up or down goes through SetQualityLevel, so a
 * step past either end changes nothing and is not counted.
 */
#include "engine/graphics/Display.h"

#include <algorithm>

namespace platform {

const char* Display::QualityLevelName(int level) {
  return level >= 0 && level < kQualityLevelCount ? kQualityNames[level] : "";
}

void Display::SetQualityLevel(int level, bool applyExpensiveChanges) {
  level = std::clamp(level, 0, kQualityLevelCount - 1);
  // Stored before the early return, so even a call that keeps the level replaces this flag.
  _applyExpensive = applyExpensiveChanges;
  if (level == _qualityLevel) return;
  _qualityLevel = level;
  ++_qualityChanges;
}

void Display::IncreaseLevel(bool applyExpensiveChanges) {
  SetQualityLevel(_qualityLevel + 1, applyExpensiveChanges);
}

void Display::DecreaseLevel(bool applyExpensiveChanges) {
  SetQualityLevel(_qualityLevel - 1, applyExpensiveChanges);
}

}  // namespace platform
