/*
 * Works out a sky and fog look from the camera's x and writes it to the camera on the same object.
 * At is a pure function of x, so no blend state is kept between frames.
 */
#include "presentation/SideSky.h"

#include <algorithm>

#include "engine/graphics/Camera.h"
#include "engine/scene/SceneObject.h"
#include "road/PlacementPt.h"

using namespace platform;

namespace Zundral {
namespace {

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0x8FD3FF gives about (0.56, 0.83, 1,
// 1).
constexpr Vec4 Hex(unsigned rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          1};
}

}  // namespace

const SkyLook SideSky::kHeaven{Hex(0x8FD3FF), Hex(0xF4FBFF), Hex(0xE8F5FF), 45, 190, 0.8f};
const SkyLook SideSky::kHell{Hex(0x7A0E0E), Hex(0x140406), Hex(0x240809), 35, 170, 0.85f};

SkyLook SideSky::At(float cameraX) {
  // Runs from 0 at 30 units before the border, through 0.5 on it, to 1 at 30 units past it.
  float t = std::clamp(
      (cameraX - (PlacementPt::kRightOfX - kBlendHalfWidth)) / (2 * kBlendHalfWidth), 0.0f, 1.0f);
  // Eases both ends of the blend: 15 units before the border t goes from 0.25 to about 0.16, so
  // the fog starts near 43.4.
  t = t * t * (3 - 2 * t);
  auto mix = [t](float a, float b) { return a + (b - a) * t; };
  return {glm::mix(kHeaven.zenith, kHell.zenith, t),
          glm::mix(kHeaven.horizon, kHell.horizon, t),
          glm::mix(kHeaven.fogColor, kHell.fogColor, t),
          mix(kHeaven.fogStart, kHell.fogStart),
          mix(kHeaven.fogEnd, kHell.fogEnd),
          mix(kHeaven.fogDensity, kHell.fogDensity)};
}

void SideSky::Apply() {
  auto* camera = Object().GetComponent<Camera>();
  if (!camera) return;
  SkyLook look = At(Object().Position().x);
  camera->skyColor = look.zenith;
  camera->backgroundColor = look.horizon;
  camera->fogColor = look.fogColor;
  camera->fogStart = look.fogStart;
  camera->fogEnd = look.fogEnd;
  camera->fogDensity = look.fogDensity;
}

}  // namespace Zundral
