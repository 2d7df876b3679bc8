#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "desktop/PlayInWindow.h"
#include "render/GlTestContext.h"

using namespace soulroad;

namespace {

TEST(DesktopPlayTest, ScriptedPlayOfTheGameEndsWithItsPicture) {
  ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
  struct Case {
    const char* what;
    const char* script;  // nullptr: no script
    bool screenshot;
    int status;
  } cases[] = {
      {"a short walk", "wait 0.2\npress\nwait 0.3\nrelease\n", true, 0},
      {"a malformed line", "wait 0.2\njump high\n", true, 2},
      {"a picture needs a script", nullptr, true, 2},
  };
  for (const Case& c : cases) {
    const std::string dir = ::testing::TempDir();
    const std::string script = dir + "play_script.txt", png = dir + "play_shot.png";
    std::remove(png.c_str());
    RunOptions options;
    options.session.prefsInMemory = true;
    if (c.script) {
      std::ofstream(script) << c.script;
      options.scriptPath = script;
    }
    if (c.screenshot) options.screenshotPath = png;
    ASSERT_EQ(PlayInWindow(options), c.status) << c.what;
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(png.c_str(), &w, &h, &channels, 4);
    if (c.status != 0) {
      EXPECT_EQ(data, nullptr) << c.what << ": no picture after a failed start";
      stbi_image_free(data);
      continue;
    }
    ASSERT_NE(data, nullptr) << c.what;
    EXPECT_EQ(w, options.windowWidth);
    EXPECT_EQ(h, options.windowHeight);
    // A real frame of the game: sky, road, characters and the interface give many colours.
    std::set<uint32_t> colours;
    for (int i = 0; i < w * h; i += 7) {
      const stbi_uc* p = data + static_cast<size_t>(i) * 4;
      colours.insert(static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
    }
    stbi_image_free(data);
    EXPECT_GT(colours.size(), 200u) << c.what;
  }
}

}  // namespace
