#pragma once
// One hidden window with a GLES 3 context and a renderer for all the drawing tests of the run
// (SDL's offscreen driver under CTest), plus a small scene that stands for a game screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/SdlWindow.h"
#include "engine/scene/Engine.h"
#include "render/GlRenderer.h"
#include "render/TrueTypeFont.h"

namespace platform {
class SceneObject;
class TextLabel;
class Image;
}  // namespace platform

namespace soulroad::gltest {

inline constexpr int kWidth = 540, kHeight = 960;

struct GlTestContext {
  desktop::SdlWindow window;
  render::TrueTypeFont font;
  render::GlRenderer renderer;
  std::string error;  // why the context or renderer could not be made; empty when ready
};

/// The shared context, opened on first use. Tests that open windows of their own open it first:
/// while it lives the GL driver stays loaded, so closing their windows does not unload it.
GlTestContext& SharedGl();

/// Handles to the parts of the test scene.
struct TestScene {
  platform::SceneObject* camera = nullptr;
  platform::SceneObject* cube = nullptr;
  platform::TextLabel* label = nullptr;
  platform::Image* coin = nullptr;
};

/// Ground plane, a red cube standing for the player, a camera looking down at it, a sun, and a
/// canvas with a white label near the top and a coin image near the bottom; the engine at the
/// highest quality level.
TestScene BuildTestScene(platform::Engine& engine);

/// Renders a frame and reads it back (RGBA, rows top-down).
std::vector<uint8_t> RenderFrame(platform::Engine& engine);

/// The pixel at (x, y) counted from the bottom-left corner, as in the engine's screen space.
const uint8_t* PixelAt(const std::vector<uint8_t>& image, int x, int y);

/// A drawing test: fails at once without a context, and lays labels out with the renderer's
/// font metrics for the length of the test, as the desktop front end does.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace soulroad::gltest
