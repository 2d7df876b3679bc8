#include <vector>

#include "engine/ui/Confetti.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

// A shower of twelve pieces over the whole 540x960 screen, switched off as the scene data
// leaves it until a win.
class UiConfettiTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    RectTransform* area = Element("Confetti", nullptr, {0, 0});
    area->SetAnchors({0, 0}, {1, 1});
    confetti = area->Object().AddComponent<Confetti>();
    for (int i = 0; i < 12; ++i) Element("Piece", &area->Object(), {30, 14});
    area->Object().SetActive(false);
  }
  SceneObject& Piece(int i) { return *confetti->Object().Child(i); }
  std::vector<Vec2> Positions() {
    std::vector<Vec2> out;
    for (int i = 0; i < 12; ++i) out.push_back(Vec2(Piece(i).Position()));
    return out;
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.Step(1 / 60.f);
  }

  Confetti* confetti = nullptr;
};

TEST_F(UiConfettiTest, PiecesRainDownFromAboveTheTopAndStopBelowTheBottom) {
  confetti->Object().SetActive(true);
  std::vector<Vec2> start = Positions();
  for (const Vec2& p : start) {
    EXPECT_GT(p.y, 960);  // out of sight above the top edge
    EXPECT_GE(p.x, -40);
    EXPECT_LE(p.x, 580);
  }
  EXPECT_TRUE(confetti->Running());

  // Every piece set off within the spread, and falls faster and faster.
  Run(1.0f);
  std::vector<Vec2> a = Positions();
  Run(0.5f);
  std::vector<Vec2> b = Positions();
  Run(0.5f);
  std::vector<Vec2> c = Positions();
  int onScreen = 0;
  for (int i = 0; i < 12; ++i) {
    EXPECT_LT(b[i].y, a[i].y);
    EXPECT_GT(b[i].y - c[i].y, a[i].y - b[i].y);
    onScreen += c[i].y > 0 && c[i].y < 960 ? 1 : 0;
  }
  EXPECT_GT(onScreen, 6);

  // All down: every piece switched off, nothing left to move.
  Run(4);
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(Piece(i).ActiveSelf()) << i;
  EXPECT_FALSE(confetti->Running());

  // Shown again: the same shower from the start.
  confetti->Object().SetActive(false);
  confetti->Object().SetActive(true);
  EXPECT_TRUE(confetti->Running());
  std::vector<Vec2> again = Positions();
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(Piece(i).ActiveSelf());
    EXPECT_EQ(again[i], start[i]);
  }
}

}  // namespace
}  // namespace uitest
