// The real game scene drawn on every screen shape a player may hold, from a 4:3 tablet to a
// 21:9 phone and a landscape desktop window: the heads-up display and the end screens lie
// wholly inside the window (and inside the safe area where the screen reports one), as their
// laid-out rects say and as the pixels at their edges show.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "desktop/SdlWindow.h"
#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "engine/core/Log.h"
#include "engine/graphics/Display.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLayout.h"
#include "flow/GameManager.h"
#include "player/PlayerController.h"
#include "presentation/GenericEndScreen.h"
#include "render/GlRenderer.h"
#include "render/GlTestContext.h"

using namespace soulroad;
using namespace platform;

namespace {

struct Shape {
  const char* name;
  int width, height;
  Display::Insets insets;
};

const Shape kShapes[] = {
    {"9:16", 540, 960, {}},
    {"19.5:9", 540, 1170, {}},
    {"20:9", 540, 1200, {}},
    {"21:9", 540, 1260, {}},
    {"4:3 tablet", 768, 1024, {}},
    {"landscape window", 960, 540, {}},
    // A notch above and a gesture bar below, as a phone's platform reports them.
    {"20:9 with a notch", 540, 1200, {0, 0, 90, 60}},
};

// A hidden window of one shape with a renderer of its own, and the game played in it.
class ShapeRun {
 public:
  explicit ShapeRun(const Shape& shape) : _shape(shape) {
    desktop::WindowSettings settings;
    settings.width = shape.width;
    settings.height = shape.height;
    settings.hidden = true;
    settings.resizable = false;
    if (!_window.Open(settings, &error) || !_renderer.Init(&gltest::SharedGl().font, &error))
      return;
    TextMetrics::SetCurrent(&_renderer.Fonts());
    SessionOptions o;
    o.prefsInMemory = true;
    o.screenWidth = shape.width;
    o.screenHeight = shape.height;
    _session = std::make_unique<GameSession>(o);
    Display::Of(E()).safeAreaInsets = shape.insets;
    Run(1);  // the cover has faded, the camera settled
  }
  ~ShapeRun() {
    _session.reset();
    TextMetrics::SetCurrent(nullptr);
    gltest::SharedGl().window.MakeCurrent();
  }

  Engine& E() { return _session->GetEngine(); }
  Zundral::GameManager& Manager() { return *Zundral::GameManager::Instance; }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) _session->Step(1.0f / 60);
  }
  void Draw() {
    _renderer.Render(E(), _shape.width, _shape.height);
    _pixels = _renderer.ReadPixels();
  }
  // The pixel at (x, y) from the bottom-left corner, as the engine counts screen pixels.
  const uint8_t* Pixel(float x, float y) const {
    int px = std::clamp(static_cast<int>(x), 0, _shape.width - 1);
    int py = std::clamp(static_cast<int>(y), 0, _shape.height - 1);
    return &_pixels[(static_cast<size_t>(_shape.height - 1 - py) * _shape.width +
                     static_cast<size_t>(px)) *
                    4];
  }
  int Count(const Rect& r, bool (*test)(const uint8_t*)) const {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.min.y));
         y < std::min(_shape.height, static_cast<int>(r.Max().y)); ++y)
      for (int x = std::max(0, static_cast<int>(r.min.x));
           x < std::min(_shape.width, static_cast<int>(r.Max().x)); ++x)
        n += test(Pixel(static_cast<float>(x), static_cast<float>(y))) ? 1 : 0;
    return n;
  }
  // The window less the safe-area insets and a few pixels more.
  Rect Inner(float margin) const {
    const Display::Insets& in = _shape.insets;
    Vec2 lo{in.left + margin, in.bottom + margin};
    Vec2 hi{_shape.width - in.right - margin, _shape.height - in.top - margin};
    return {lo, hi - lo};
  }

  std::string error;

 private:
  Shape _shape;
  desktop::SdlWindow _window;
  render::GlRenderer _renderer;
  std::unique_ptr<GameSession> _session;
  std::vector<uint8_t> _pixels;
};

Rect ScreenRectOf(const SceneObject& o) { return o.GetComponent<RectTransform>()->ScreenRect(); }

void ExpectInside(const Rect& r, const Rect& area, const char* what) {
  EXPECT_GE(r.min.x, area.min.x) << what;
  EXPECT_GE(r.min.y, area.min.y) << what;
  EXPECT_LE(r.Max().x, area.Max().x) << what;
  EXPECT_LE(r.Max().y, area.Max().y) << what;
}

// The panel colours of the scene (the merge button under its cover while it is out of reach).
bool IsFollowerBlue(const uint8_t* p) { return p[2] > 170 && p[2] > p[0] + 90 && p[1] < 150; }
bool IsMergePurple(const uint8_t* p) { return p[2] > p[1] + 25 && p[0] > p[1] + 10; }
bool IsCoinGold(const uint8_t* p) { return p[0] > 190 && p[1] > 120 && p[2] < 120; }
bool IsBannerGold(const uint8_t* p) { return p[0] > 220 && p[1] > 160 && p[1] < 215 && p[2] < 90; }
bool IsNextGreen(const uint8_t* p) { return p[1] > 150 && p[1] > p[0] + 60 && p[1] > p[2] + 40; }

class HudShapesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gltest::SharedGl().error.empty()) << gltest::SharedGl().error;
    Log::SetQuiet(true);
  }
  void TearDown() override { Log::SetQuiet(false); }
};

TEST_F(HudShapesTest, ButtonRowAndCoinCounterLieInsideTheWindow) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    ShapeRun run(shape);
    ASSERT_TRUE(run.error.empty()) << run.error;
    // The longest balance the short format writes.
    auto& coins = *run.Manager().coinManager;
    coins.UpdateCurrency(999'990'000'000'000'000 - coins.currencyOwned, false, false);
    run.Run(0.5f);
    ASSERT_EQ(coins._currencyText->Text(), "999.99aa");
    run.Draw();

    const Rect inner = run.Inner(4);
    SceneObject& follower = run.Manager()._addMinionBtn->Object();
    SceneObject& merge = run.Manager()._MergeBtn->Object();
    ExpectInside(ScreenRectOf(follower), inner, "follower button");
    ExpectInside(ScreenRectOf(run.Manager()._playerUpgradeBtn->Object()), inner, "power button");
    ExpectInside(ScreenRectOf(merge), inner, "merge button");
    SceneObject& counter = *coins._currencyText->Object().Parent();
    Rect back = ScreenRectOf(*counter.Find("Back"));
    ExpectInside(back, inner, "coin counter");
    ExpectInside(ScreenRectOf(*run.E().FindObject("SettingsButton")), inner, "pause button");
    ExpectInside(ScreenRectOf(*run.E().FindObject("LevelProgress")), inner, "progress bar");

    // The row's outer edges are drawn: the follower button's blue just inside its left edge,
    // the merge button's purple just inside its right edge.
    Rect left = ScreenRectOf(follower), right = ScreenRectOf(merge);
    EXPECT_TRUE(IsFollowerBlue(run.Pixel(left.min.x + 3, left.Center().y)));
    EXPECT_TRUE(IsMergePurple(run.Pixel(right.Max().x - 3, right.Center().y)));
    // The counter's coin is drawn, and its text ends inside its backing.
    Rect coin = ScreenRectOf(*coins._currencyIcon);
    EXPECT_TRUE(IsCoinGold(run.Pixel(coin.Center().x, coin.Center().y)));
    const TextLabel& text = *coins._currencyText;
    float textRight = -1e9f;
    for (const PlacedGlyph& g : text.Layout().glyphs)
      textRight = std::max(textRight, g.min.x + g.size.x);
    Vec3 end = text.Object().LocalToWorldMatrix() * Vec4(textRight, 0, 0, 1);
    EXPECT_LE(end.x, back.Max().x);
  }
}

TEST_F(HudShapesTest, EndScreensFitAndTheBannerIsSeenSlidingIn) {
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    ShapeRun run(shape);
    ASSERT_TRUE(run.error.empty()) << run.error;
    run.Manager().LevelComplete();
    auto& win = dynamic_cast<Zundral::GenericEndScreen&>(*run.Manager()._winScreen);
    // Mid-slide: the banner is on its way in, and what of it is on screen is drawn.
    run.Run(0.45f);
    run.Draw();
    Rect banner = ScreenRectOf(win._banner->Object());
    Rect window{Vec2(0), Vec2(shape.width, shape.height)};
    Vec2 lo = glm::max(banner.min, window.min), hi = glm::min(banner.Max(), window.Max());
    ASSERT_GT(hi.x - lo.x, 20) << "the banner is not on screen mid-slide";
    Rect shown{lo, hi - lo};
    EXPECT_GT(run.Count(shown, IsBannerGold), static_cast<int>(shown.size.x * shown.size.y * 0.5f));
    EXPECT_LT(banner.Center().x, shape.width * 0.5f - 20);  // and still on its way
    // The player's own label does not show over the screen.
    EXPECT_FALSE(Zundral::PlayerController::Instance->_playerCanvas->ActiveInHierarchy());

    // Settled: banner and button inside the window, the button drawn.
    run.Run(2.05f);
    run.Draw();
    const Rect inner = run.Inner(2);
    ExpectInside(ScreenRectOf(win._banner->Object()), inner, "banner");
    Rect next = ScreenRectOf(*win.interactionButton);
    ExpectInside(next, inner, "NEXT button");
    EXPECT_TRUE(IsNextGreen(run.Pixel(next.min.x + 6, next.Center().y)));
  }
}

}  // namespace
