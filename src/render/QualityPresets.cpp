#include "render/QualityPresets.h"

#include <algorithm>
#include <string_view>

#include "engine/graphics/Display.h"
#include "render/FrameView.h"

namespace soulroad::render {
namespace {

// Very Low drops everything that only decorates. A smaller scene saves its pixels but costs a
// full-screen pass to scale it up, so the scale stays well below 1 or is 1: from High up the
// scene is drawn at the screen's size, every particle is drawn, and only the light count, the
// far scenery and the facets of small round meshes still change. The light ramp per pixel keeps
// the bands on round meshes crisp; it costs every pixel it covers, so it starts at High, where
// the scene is full size (flat faces are lit per vertex at every level: there the two agree).
constexpr QualityPreset kPresets[kQualityPresetCount] = {
    // name        scale  particles trails post  points highlights perPixel coarse distance
    {"Very Low", 0.40f, 0.25f, false, false, 0, false, false, 60, 120},
    {"Low", 0.50f, 0.50f, true, true, 1, false, false, 40, 170},
    {"Medium", 0.55f, 0.75f, true, true, 2, true, false, 28, 240},
    {"High", 1.00f, 1.00f, true, true, 4, true, true, 24, 320},
    {"Very High", 1.00f, 1.00f, true, true, 6, true, true, 18, 480},
    {"Ultra", 1.00f, 1.00f, true, true, kMaxLights, true, true, 12, 0},
};

constexpr bool NamedLikeTheDisplayLevels() {
  for (int i = 0; i < kQualityPresetCount; ++i)
    if (std::string_view(kPresets[i].name) != platform::Display::kQualityNames[i]) return false;
  return true;
}
static_assert(kQualityPresetCount == platform::Display::kQualityLevelCount,
              "one preset per quality level");
static_assert(NamedLikeTheDisplayLevels(), "presets in the order of the display's levels");

}  // namespace

const QualityPreset& QualityPresetFor(int level) {
  return kPresets[std::clamp(level, 0, kQualityPresetCount - 1)];
}

}  // namespace soulroad::render
