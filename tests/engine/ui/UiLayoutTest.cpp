/*
 * Checks the numbers of the UI layout: how the canvas gets its scale from the screen, how anchors,
 * offsets and parent rects become pixels, and how alpha, fill and slider values are worked out.
 * Most tests start at 540x960, where a canvas unit is half a pixel. A new screen size or new
 * insets are followed by a Step before anything is read, while changes to an element's own rect
 * are read back at once. The layout row is read after an explicit rebuild.
 */
#include <algorithm>
#include <cmath>

#include "engine/graphics/Display.h"
#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

using UiLayoutTest = UiFixture;

TEST_F(UiLayoutTest, CanvasScalesFromScreenSizeAndPlacesItsObject) {
  // The scale blends screen width / 1080 and screen height / 1920: match 0 takes the width, 1 the
  // height, and 0.5 their geometric mean. For 2160x1920 the ratios are 2 and 1, so the middle is
  // the root of 2 and not 1.5.
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  } cases[] = {
      {{1080, 1920}, 0.5f, 1},
      {{540, 960}, 0.5f, 0.5f},
      {{2160, 1920}, 0, 2},
      {{2160, 1920}, 1, 1},
      {{2160, 1920}, 0.5f, std::sqrt(2.f)},
      {{1080, 2160}, 0.5f, std::sqrt(1.125f)},
  };
  // Moved away on purpose, so that the check for position zero shows that the step puts the canvas
  // back.
  canvas->Object().SetLocalPosition({5, 5, 5});
  for (const Case& c : cases) {
    Canvas::SetScreenSize(engine, c.screen);
    canvas->matchWidthOrHeight = c.match;
    engine.Step(1 / 60.f);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(canvas->Object().LocalScale().x, c.scale, 1e-4f);
    EXPECT_EQ(canvas->Object().Position(), Vec3(0));
    EXPECT_NEAR(canvas->CanvasSize().x * c.scale, c.screen.x, 1e-2f);
  }
}

TEST_F(UiLayoutTest, AnchoredElementsLandOnScreenPixels) {
  // The first line of fields is input in canvas units, the second the expected pixels. For "top
  // right" the pivot lies 20 and 30 units in from the corner, at 540 - 10 and 960 - 15; with a
  // pivot of 1, 1 the 100x50 rect ends there, so it starts at 430, 895. Where the anchors are
  // apart, the size delta is added to the span between them: "bottom strip" is 1080 - 40 units
  // wide, or 520 pixels.
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Vec2 pixelMin, pixelSize, pivotPixel;
  } cases[] = {
      {"top right",
       {1, 1},
       {1, 1},
       {1, 1},
       {200, 100},
       {-20, -30},
       {430, 895},
       {100, 50},
       {530, 945}},
      {"bottom left", {0, 0}, {0, 0}, {0, 0}, {200, 100}, {10, 20}, {5, 10}, {100, 50}, {5, 10}},
      {"centre",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {200, 100},
       {0, 0},
       {220, 455},
       {100, 50},
       {270, 480}},
      {"top centre",
       {.5f, 1},
       {.5f, 1},
       {.5f, 1},
       {400, 200},
       {0, -100},
       {170, 810},
       {200, 100},
       {270, 910}},
      {"bottom strip", {0, 0}, {1, 0}, {.5f, 0}, {-40, 100}, {0, 10}, {10, 5}, {520, 50}, {270, 5}},
      {"full screen", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0}, {540, 960}, {270, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* rt = RectTransform::Create(engine, c.name, &canvas->Object());
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchored);
    // Read without a step, so the rect has to follow the setters at once.
    ExpectRect(rt->ScreenRect(), c.pixelMin, c.pixelSize);
    EXPECT_NEAR(rt->Object().Position().x, c.pivotPixel.x, 1e-3f);
    EXPECT_NEAR(rt->Object().Position().y, c.pivotPixel.y, 1e-3f);
    EXPECT_EQ(rt->AnchoredPosition(), c.anchored);
    Vec2 inside = c.pixelMin + c.pixelSize * 0.5f;
    EXPECT_TRUE(rt->ContainsScreenPoint(inside));
    EXPECT_FALSE(rt->ContainsScreenPoint(c.pixelMin - Vec2(1)));
  }
}

TEST_F(UiLayoutTest, ElementsFollowTheirParentsRect) {
  RectTransform* corner = Element("corner", nullptr, {100, 100}, {-50, -50}, {1, 1});
  RectTransform* panel = Element("panel", nullptr, {400, 200});
  RectTransform* tab = Element("tab", &panel->Object(), {40, 40}, {0, 0}, {1, 0.5f}, {0, 0.5f});
  // The panel is 200 pixels wide around x 270, so its right edge is at 370. The tab's pivot is the
  // middle of its left side, so it starts right there.
  ExpectRect(tab->ScreenRect(), {370, 470}, {20, 20});

  // A taller screen: the canvas rect changes shape, the corner element stays in the corner.
  Canvas::SetScreenSize(engine, {1080, 2160});
  engine.Step(1 / 60.f);
  // The width ratio is 1 and the height ratio 1.125, so this is the new canvas scale in pixels per
  // unit.
  const float s = std::sqrt(1.125f);
  ExpectRect(corner->ScreenRect(), {1080 - 100 * s, 2160 - 100 * s}, {100 * s, 100 * s});

  // The panel widens: the tab stays on its right edge, its anchored offset kept.
  tab->SetAnchoredPositionX(5);
  panel->SetSizeDelta({600, 200});
  EXPECT_EQ(tab->AnchoredPosition(), Vec2(5, 0));
  // Half of the panel's 600 units plus the offset of 5 puts the tab 305 units right of the screen
  // centre at 540, 1080.
  ExpectRect(tab->ScreenRect(), {540 + 305 * s, 1080 - 20 * s}, {40 * s, 40 * s});

  // Moving the object itself reads back as an anchored position.
  tab->Object().SetPosition({900, 1000, 0});
  // 900 is 360 pixels right of the centre. Divided by the scale that gives units, and taking off
  // the 300 to the panel's edge leaves the offset from the anchor.
  EXPECT_NEAR(tab->AnchoredPosition().x, 360 / s - 300, 1e-3f);
  EXPECT_NEAR(tab->AnchoredPosition().y, -80 / s, 1e-3f);
}

TEST_F(UiLayoutTest, HorizontalLayoutSizesToItsLabelAndIcon) {
  // Default metrics: each character is 0.55 em, so a 40-unit font advances 22 per digit.
  RectTransform* line = Element("coins", nullptr, {0, 60});
  // The row starts with no width of its own and gets it from its children: the label's text width,
  // the spacing and the icon's width.
  auto* layout = line->Object().AddComponent<HorizontalLayout>();
  layout->spacing = 10;
  RectTransform* amount = Element("amount", &line->Object(), {0, 60});
  auto* label = amount->Object().AddComponent<TextLabel>();
  label->fontSize = 40;
  RectTransform* icon = Element("icon", &line->Object(), {50, 50});

  label->SetText("123");
  // No step is run here, so the test asks for the rebuild itself before it reads any size.
  line->ForceRebuildLayout();
  EXPECT_FLOAT_EQ(line->Size().x, 66 + 10 + 50);
  // Centred on the canvas at x 540 units = 270 px; pixels are half units.
  ExpectRect(amount->ScreenRect(), {(540 - 63) / 2.f, 480 - 15}, {33, 30});
  // The row is 126 units wide and starts 63 left of the centre; the icon comes after the 66 of the
  // text and the spacing of 10.
  ExpectRect(icon->ScreenRect(), {(540 - 63 + 76) / 2.f, 480 - 12.5f}, {25, 25});

  label->SetText("12345");
  line->ForceRebuildLayout();
  EXPECT_FLOAT_EQ(line->Size().x, 110 + 10 + 50);
  ExpectRect(icon->ScreenRect(), {(540 - 85 + 120) / 2.f, 480 - 12.5f}, {25, 25});

  // A hidden child gives up its spacing as well as its width: 110 is left, not 120.
  icon->Object().SetActive(false);
  line->ForceRebuildLayout();
  EXPECT_FLOAT_EQ(line->Size().x, 110);
}

TEST_F(UiLayoutTest, ElementsInTheSafeAreaKeepClearOfItsInsets) {
  // Pixels cut off by a notch above, a gesture bar below and rounded corners at the sides.
  Display::Of(engine).safeAreaInsets = {10, 30, 60, 40};
  // The insets are left, right, top and bottom in pixels, as the rects below show: 10 + 30 pixels
  // take 80 units off the width and 60 + 40 take 200 off the height.
  engine.Step(1 / 60.f);
  RectTransform* safe = Element("safe", nullptr, {0, 0}, {0, 0});
  safe->SetAnchors({0, 0}, {1, 1});
  // Stretches the element over the safe rect instead of the whole canvas. Its children are not
  // marked themselves; they keep clear because they are anchored to it.
  safe->SetInSafeArea(true);
  RectTransform* corner = Element("corner", &safe->Object(), {200, 100}, {0, 0}, {0, 1}, {0, 1});
  RectTransform* bottom = Element("bottom", &safe->Object(), {200, 100}, {0, 0}, {1, 0}, {1, 0});
  RectTransform* plain = Element("plain", nullptr, {200, 100}, {0, 0}, {0, 1}, {0, 1});
  // Canvas units are half pixels here.
  ExpectRect(canvas->SafeRect(), {20, 80}, {1080 - 80, 1920 - 200});
  ExpectRect(safe->ScreenRect(), {10, 40}, {500, 860});
  ExpectRect(corner->ScreenRect(), {10, 850}, {100, 50});
  // The safe area ends at x 510, 30 pixels short of the screen's edge, and the element is 100
  // wide.
  ExpectRect(bottom->ScreenRect(), {410, 40}, {100, 50});
  ExpectRect(plain->ScreenRect(), {0, 910}, {100, 50});  // not in the safe area: the corner

  // The platform reports a new safe area on the same screen (the phone turned): the elements
  // move with it at the next frame.
  Display::Of(engine).safeAreaInsets = {};
  engine.Step(1 / 60.f);
  ExpectRect(corner->ScreenRect(), {0, 910}, {100, 50});
  ExpectRect(bottom->ScreenRect(), {440, 0}, {100, 50});

  // Insets wider than the screen leave an empty safe area, not a negative one.
  Display::Of(engine).safeAreaInsets = {400, 400, 0, 0};
  // Left and right together take 800 pixels from a screen of 540, so the width stops at zero.
  engine.Step(1 / 60.f);
  EXPECT_EQ(canvas->SafeRect().size.x, 0);
  EXPECT_EQ(safe->Size().x, 0);
}

TEST_F(UiLayoutTest, ShrinkToFitWidthScalesARowDownOnNarrowScreensOnly) {
  RectTransform* row = Element("row", nullptr, {980, 250}, {0, 90}, {0.5f, 0}, {0.5f, 0});
  // The margin is 36 canvas units on either side, so the row needs 980 + 72 = 1052 units to keep
  // its full size.
  row->SetShrinkToFitWidth(36);
  // At 540x1260 the canvas scale is about 0.573, which leaves about 943 units of width. Less the
  // margins that is about 871, so the row shrinks to about 0.89.
  const float narrowWidth = 540 / std::sqrt(0.5f * 1260 / 1920);  // canvas units at 21:9
  struct Case {
    Vec2 screen;
    float scale;
  } cases[] = {
      {{540, 960}, 1},                              // 1080 units: room to spare
      {{540, 1260}, (narrowWidth - 2 * 36) / 980},  // 21:9
      {{960, 540}, 1},                              // landscape: never grown
      {{540, 960}, 1},                              // and back to full size
  };
  // One row goes through all the sizes in turn, so the last case shows that an earlier shrink is
  // undone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.y);
    Canvas::SetScreenSize(engine, c.screen);
    engine.Step(1 / 60.f);
    EXPECT_NEAR(row->Object().LocalScale().x, c.scale, 1e-4f);
    // Centred on the bottom edge, at least a margin from either side, its bottom kept lifted.
    Rect r = row->ScreenRect();
    float px = canvas->ScaleFactor();
    EXPECT_NEAR(r.Center().x, c.screen.x / 2, 1e-2f);
    EXPECT_GE(r.min.x, 36 * px - 1e-2f);
    // The lift of 90 units is scaled by the canvas but not by the row's own shrinking, and the
    // pivot on the bottom edge keeps that edge in place.
    EXPECT_NEAR(r.min.y, 90 * px, 1e-2f);
  }
  // A negative margin turns the fitting off: the row keeps its full size even on the narrow
  // screen.
  row->SetShrinkToFitWidth(-1);
  Canvas::SetScreenSize(engine, {540, 1260});
  engine.Step(1 / 60.f);
  EXPECT_EQ(row->Object().LocalScale(), Vec3(1));
}

TEST_F(UiLayoutTest, ShrinkToFitHeightKeepsABlockInItsShareOfALowScreen) {
  // A block in the middle of the upper half, kept within that half less the margins.
  RectTransform* block = Element("block", nullptr, {1000, 600}, {0, 0}, {0.5f, 0.75f});
  block->SetShrinkToFitWidth(20);
  // The share is a part of the canvas height. The margin of 20 given for the width is taken off
  // above and below too.
  block->SetShrinkToFitHeight(0.5f);
  struct Case {
    Vec2 screen;
    const char* what;
  } cases[] = {{{540, 960}, "tall: room to spare"},
               {{1260, 540}, "wide and low: the height decides"},
               {{300, 960}, "narrow: the width decides"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas::SetScreenSize(engine, c.screen);
    engine.Step(1 / 60.f);
    const Vec2 units = c.screen / canvas->ScaleFactor();
    // The tighter limit wins and 1 is the ceiling. At 1260x540 the canvas is about 943 units high,
    // so the height gives (471 - 40) / 600, about 0.72. At 300x960 it is about 805 wide, so the
    // width gives about 0.77.
    const float expected = std::min({1.0f, (units.x - 40) / 1000, (units.y * 0.5f - 40) / 600});
    EXPECT_NEAR(block->Object().LocalScale().x, expected, 1e-4f);
    Rect r = block->ScreenRect();
    // Screen pixels count up from the bottom edge.
    EXPECT_NEAR(r.Center().y, c.screen.y * 0.75f, 1e-2f);
    EXPECT_GE(r.min.y, c.screen.y * 0.5f - 1e-2f) << "kept to the upper half";
  }
  // A share of zero lifts the height limit, and on this wide screen the width has room to spare.
  block->SetShrinkToFitHeight(0);
  Canvas::SetScreenSize(engine, {1260, 540});
  engine.Step(1 / 60.f);
  EXPECT_EQ(block->Object().LocalScale(), Vec3(1)) << "only the width counts again";
}

TEST_F(UiLayoutTest, GroupAlphaMultipliesDownTheTree) {
  RectTransform* panel = Element("panel", nullptr, {100, 100});
  RectTransform* row = Element("row", &panel->Object(), {100, 100});
  RectTransform* icon = Element("icon", &row->Object(), {100, 100});
  panel->Object().AddComponent<InterfaceGroup>()->alpha = 0.5f;
  icon->Object().AddComponent<InterfaceGroup>()->alpha = 0.4f;
  auto* off = icon->Object().AddComponent<InterfaceGroup>();
  off->alpha = 0;
  off->SetEnabled(false);  // a disabled group does not fade anything
  auto* image = icon->Object().AddComponent<Image>();
  image->color = {1, 0.5f, 0.25f, 0.5f};

  EXPECT_FLOAT_EQ(InterfaceGroup::EffectiveAlpha(panel->Object()), 0.5f);
  EXPECT_FLOAT_EQ(InterfaceGroup::EffectiveAlpha(row->Object()), 0.5f);
  // The product runs from the object up through its parents: 0.4 of its own times 0.5 from the
  // panel. The row has no group and passes the value on unchanged.
  EXPECT_FLOAT_EQ(InterfaceGroup::EffectiveAlpha(icon->Object()), 0.2f);
  EXPECT_EQ(Vec3(image->EffectiveColor()), Vec3(1, 0.5f, 0.25f));
  // The colour's own alpha of 0.5 is multiplied in as well, while red, green and blue stay as set.
  EXPECT_FLOAT_EQ(image->EffectiveColor().w, 0.1f);
  EXPECT_FLOAT_EQ(InterfaceGroup::EffectiveAlpha(canvas->Object()), 1);
}

TEST(UiImageTest, FillAmountIsClamped) {
  Engine engine;
  auto* image = engine.CreateObject("bar")->AddComponent<Image>();
  EXPECT_EQ(image->FillAmount(), 1);
  // NaN fails every comparison, so a plain clamp could let it through; here it has to end as an
  // empty bar.
  struct Case {
    float in, out;
  } cases[] = {{0.3f, 0.3f}, {-1, 0}, {2, 1}, {0, 0}, {1, 1}, {NAN, 0}, {INFINITY, 1}};
  for (const Case& c : cases) {
    image->SetFillAmount(c.in);
    EXPECT_EQ(image->FillAmount(), c.out) << c.in;
  }
}

TEST(UiSliderTest, ValueIsClampedAndDrivesTheFill) {
  Engine engine;
  SceneObject* obj = engine.CreateObject("health");
  auto* fill = engine.CreateObject("fill", obj)->AddComponent<Image>();
  auto* slider = obj->AddComponent<Slider>();
  slider->fill = fill;
  slider->SetRange(10, 20);
  int changes = 0;
  // Added after the range is set, so that the count covers the values set below and nothing before
  // them.
  slider->onValueChanged.AddListener([&] { ++changes; });

  struct Case {
    // The fill is the clamped value's place in the range: 12.5 between 10 and 20 gives 2.5 / 10 =
    // 0.25.
    float set, value, fill;
  } cases[] = {{15, 15, 0.5f}, {100, 20, 1}, {20, 20, 1}, {-5, 10, 0}, {12.5f, 12.5f, 0.25f}};
  for (const Case& c : cases) {
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->Value(), c.value) << c.set;
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), c.fill);
    EXPECT_FLOAT_EQ(fill->FillAmount(), c.fill);
  }
  // The two sets in question are 100 and 20: the comparison is made after clamping, so the second
  // is no change.
  EXPECT_EQ(changes, 4);  // setting 20 twice changed nothing the second time

  // The value of 12.5 is above the new maximum, so the range change itself pulls it down to 10 and
  // refills the bar.
  slider->SetRange(0, 10);
  EXPECT_FLOAT_EQ(slider->Value(), 10);
  EXPECT_FLOAT_EQ(fill->FillAmount(), 1);
  // A range without width would mean dividing by zero; the result has to be an empty fill.
  slider->SetRange(5, 5);
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0);
  EXPECT_FLOAT_EQ(fill->FillAmount(), 0);
}

}  // namespace
}  // namespace uitest
