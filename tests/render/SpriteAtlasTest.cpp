#include <gtest/gtest.h>

#include "render/SpriteAtlas.h"

using platform::Vec2;
using soulroad::render::SpriteAtlasImage;
using soulroad::render::SpriteRegion;

namespace {

// Opacity (0..255) of a sprite at a point of its cell, p in [-1, 1]^2 with y up.
int AlphaAt(const SpriteAtlasImage& atlas, const SpriteRegion& r, Vec2 p) {
  Vec2 uv = r.uvMin + (p * 0.5f + Vec2(0.5f)) * (r.uvMax - r.uvMin);
  int x = static_cast<int>(uv.x * static_cast<float>(atlas.Width()));
  int y = static_cast<int>(uv.y * static_cast<float>(atlas.Height()));
  return atlas.Pixels()[(static_cast<size_t>(y) * static_cast<size_t>(atlas.Width()) +
                         static_cast<size_t>(x)) *
                            4 +
                        3];
}

TEST(SpriteAtlasTest, PaintedAFewRowsAtATimeItIsThePictureDrawnAtOnce) {
  const SpriteAtlasImage whole;
  SpriteAtlasImage rows(SpriteAtlasImage::Deferred{});
  int steps = 1;
  while (!rows.PaintRows()) ++steps;
  EXPECT_GT(steps, 20) << "several steps to a sprite, so that none takes long";
  EXPECT_TRUE(rows.PaintRows()) << "nothing is left to draw";
  EXPECT_TRUE(rows.Pixels() == whole.Pixels());
}

TEST(SpriteAtlasTest, InterfaceEffectSpritesHaveTheirOwnPictures) {
  SpriteAtlasImage atlas;
  struct Case {
    const char* sprite;
    Vec2 at;
    int minAlpha, maxAlpha;
  } cases[] = {
      // The loading spinner: a ring, open in the middle and outside, opaque at its head.
      {"ring", {0, 0}, 0, 0},
      {"ring", {0, 0.99f}, 0, 0},
      {"ring", {-0.78f, -0.02f}, 220, 255},
      {"ring", {-0.78f, 0.02f}, 20, 60},  // its faint tail, just past the head
      // The win screen's glow: bright in the middle, gone at the rim.
      {"glow", {0, 0}, 240, 255},
      {"glow", {0.5f, 0}, 170, 210},
      {"glow", {0.75f, 0.75f}, 0, 0},
      // The hit pulse: clear over the middle of the screen, full at its edges and corners.
      {"vignette", {0, 0}, 0, 0},
      {"vignette", {0.2f, 0.2f}, 0, 0},
      {"vignette", {0.99f, 0}, 245, 255},
      {"vignette", {-0.99f, 0.99f}, 250, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sprite) + " at " + std::to_string(c.at.x) + "," +
                 std::to_string(c.at.y));
    const SpriteRegion& r = atlas.Find(c.sprite);
    EXPECT_NE(r.uvMin, atlas.White().uvMin) << "falls back to the plain white cell";
    int a = AlphaAt(atlas, r, c.at);
    EXPECT_GE(a, c.minAlpha);
    EXPECT_LE(a, c.maxAlpha);
  }
}

}  // namespace
