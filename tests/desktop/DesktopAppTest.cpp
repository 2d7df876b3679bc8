/*
 * Plays small scripted games through the whole desktop app in a hidden window, then checks what
 * the run leaves behind. RunDesktop gets its game from makeGame, and the game's BeforeFrame ends
 * the run by returning false. The engine lives inside that game, so each script writes what it
 * sees into a local of the test, held by reference. One test compares the saved PNG with the same
 * scene drawn by the shared test renderer; the other follows a window resize into the game's
 * display size and the PNG.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <SDL2/SDL.h>

#include <cstdio>

#include "desktop/DesktopApp.h"
#include "desktop/SdlHaptics.h"
#include "engine/graphics/Display.h"
#include "engine/scene/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/TextLayout.h"
#include "render/GlTestContext.h"

using namespace platform;
using namespace soulroad;

namespace {

// What the scripted run saw from inside, for the test to check afterwards.
struct Seen {
  // Counts calls of BeforeFrame, the one that ends the run included.
  int frames = 0;
  int displayWidth = 0, displayHeight = 0;
  bool sdlHaptics = false;
};

// The test scene played by a "script" that only waits a few frames.
class WaitingScript : public DesktopGame {
 public:
  WaitingScript(int frames, Seen& seen) : _frames(frames), _seen(seen) {
    gltest::BuildTestScene(_engine);
  }
  Engine& GetEngine() override { return _engine; }
  void Step(float dt) override { _engine.Step(dt); }
  bool HasScript() const override { return true; }
  bool BeforeFrame() override {
    _seen.displayWidth = Display::Of(_engine).width;
    _seen.displayHeight = Display::Of(_engine).height;
    // The cast gives null for any other haptics service, so the flag tells which one the app
    // installed.
    _seen.sdlHaptics =
        dynamic_cast<desktop::SdlHaptics*>(&Services::Of(_engine).GetHaptics()) != nullptr;
    // The old count is compared: with 3 frames asked for, calls seeing 0, 1 and 2 go on, the one
    // seeing 3 stops, and the count is left at 4.
    return _seen.frames++ < _frames;
  }

 private:
  Engine _engine;
  int _frames;
  Seen& _seen;
};

TEST(DesktopAppTest, ScriptedRunSavesWhatTheWindowShows) {
  ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
  const std::string png = ::testing::TempDir() + "desktop_screenshot.png";
  // A picture left by an earlier run must not pass for this one's.
  std::remove(png.c_str());
  Seen seen;
  DesktopOptions options;
  options.hidden = true;
  options.paceFrames = false;
  options.screenshotPath = png;
  options.makeGame = [&](int, int) { return std::make_unique<WaitingScript>(3, seen); };
  ASSERT_EQ(RunDesktop(options), 0);
  EXPECT_EQ(seen.frames, 4);  // three frames run, and the fourth call ends the script
  EXPECT_EQ(seen.displayWidth, gltest::kWidth);
  EXPECT_EQ(seen.displayHeight, gltest::kHeight);
  EXPECT_TRUE(seen.sdlHaptics);

  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels gives four bytes a pixel whatever the file holds, hence the size of the
  // copy below.
  stbi_uc* data = stbi_load(png.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(data, nullptr) << "no readable PNG at " << png;
  // Copied and freed before the size checks, since a failed ASSERT returns at once.
  std::vector<uint8_t> saved(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  ASSERT_EQ(w, gltest::kWidth);
  ASSERT_EQ(h, gltest::kHeight);

  // The same scene after the same frames, drawn by the shared test renderer.
  gltest::GlTestContext& gl = gltest::SharedGl();
  gl.window.MakeCurrent();
  // Set before the scene is built, so its text is measured with the fonts that draw it, and
  // cleared once the frame is drawn.
  TextMetrics::SetCurrent(&gl.renderer.Fonts());
  Engine e;
  gltest::BuildTestScene(e);
  for (int i = 0; i < 3; ++i) e.Step(1.0f / 60);
  std::vector<uint8_t> expected = gltest::RenderFrame(e);
  TextMetrics::SetCurrent(nullptr);
  EXPECT_TRUE(saved == expected) << "the screenshot is not the frame the script ended on";
}

// Resizes the window after the first frame, as a player dragging its corner would.
class ResizingScript : public DesktopGame {
 public:
  explicit ResizingScript(std::vector<Vec2>& sizes) : _sizes(sizes) {
    gltest::BuildTestScene(_engine);
  }
  Engine& GetEngine() override { return _engine; }
  void Step(float dt) override { _engine.Step(dt); }
  bool HasScript() const override { return true; }
  bool BeforeFrame() override {
    const Display& d = Display::Of(_engine);
    _sizes.push_back({static_cast<float>(d.width), static_cast<float>(d.height)});
    // On the second call, after one frame. This call's size is already stored, so sizes[1] is
    // still the old one; sizes[2] goes unchecked, and sizes[3] must be the new one.
    if (_sizes.size() == 2) SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 360, 640);
    return _sizes.size() < 4;
  }

 private:
  Engine _engine;
  std::vector<Vec2>& _sizes;
};

TEST(DesktopAppTest, ResizingTheWindowResizesTheGameScreen) {
  ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
  const std::string png = ::testing::TempDir() + "desktop_resized.png";
  std::vector<Vec2> sizes;
  DesktopOptions options;
  options.hidden = true;
  options.paceFrames = false;
  options.screenshotPath = png;
  options.makeGame = [&](int, int) { return std::make_unique<ResizingScript>(sizes); };
  ASSERT_EQ(RunDesktop(options), 0);
  ASSERT_EQ(sizes.size(), 4u);
  EXPECT_EQ(sizes[1], Vec2(540, 960));
  EXPECT_EQ(sizes[3], Vec2(360, 640));
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(png.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(data, nullptr);
  stbi_image_free(data);
  EXPECT_EQ(w, 360);
  EXPECT_EQ(h, 640);
}

}  // namespace
