// A canvas lays out again in the frame something below it changed, and only then.
#include <functional>

#include "engine/ui/HorizontalLayout.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

constexpr float kFrame = 1 / 60.f;

// Two screen canvases on a 540x960 screen; the first holds a row sized by its children: a label
// (22 units a character at font 40) and an icon.
struct Rows {
  Rows() {
    Canvas::SetScreenSize(engine, {540, 960});
    canvas = Canvas::Create(engine, "Canvas");
    row = MakeElement(engine, &canvas->Object(), "row", {0, 60});
    row->Object().AddComponent<HorizontalLayout>()->spacing = 10;
    label =
        MakeElement(engine, &row->Object(), "amount", {0, 60})->Object().AddComponent<TextLabel>();
    label->fontSize = 40;
    label->SetText("123");
    icon = MakeElement(engine, &row->Object(), "icon", {50, 50});
    other = Canvas::Create(engine, "Other");
    MakeElement(engine, &other->Object(), "still", {100, 100});
    Settle();
  }
  void Settle() {
    engine.Step(kFrame);
    engine.Step(kFrame);
  }

  Engine engine;
  Canvas* canvas = nullptr;
  RectTransform* row = nullptr;
  TextLabel* label = nullptr;
  RectTransform* icon = nullptr;
  Canvas* other = nullptr;
};

class UiRefreshTest : public ::testing::Test, protected Rows {};

TEST_F(UiRefreshTest, AChangeBelowACanvasLaysItOutInThatFrame) {
  struct Case {
    const char* name;
    std::function<void(Rows&)> change;
    float rowWidth;  // after the frame
    bool otherToo;   // the untouched canvas must lay out as well
  } cases[] = {
      {"text", [](Rows& t) { t.label->SetText("12345"); }, 110 + 10 + 50, false},
      {"inactive", [](Rows& t) { t.icon->Object().SetActive(false); }, 66, false},
      {"rect",
       [](Rows& t) {
         t.icon->SetSizeDelta({80, 50});
       },
       66 + 10 + 80, false},
      {"screen",
       [](Rows& t) {
         Canvas::SetScreenSize(t.engine, {1080, 1920});
       },
       66 + 10 + 50, true},
  };
  for (const Case& c : cases) {
    Rows t;
    const int before = t.canvas->LayoutCount(), otherBefore = t.other->LayoutCount();
    c.change(t);
    t.engine.Step(kFrame);
    EXPECT_EQ(t.canvas->LayoutCount(), before + 1) << c.name;
    EXPECT_FLOAT_EQ(t.row->Size().x, c.rowWidth) << c.name;
    EXPECT_EQ(t.other->LayoutCount(), otherBefore + (c.otherToo ? 1 : 0)) << c.name;
    // Once laid out, it stays as it is.
    t.Settle();
    EXPECT_EQ(t.canvas->LayoutCount(), before + 1) << c.name;
  }
}

TEST_F(UiRefreshTest, AnUnchangedCanvasIsNotLaidOutAgain) {
  const int before = canvas->LayoutCount(), otherBefore = other->LayoutCount();
  label->SetText("123");                                // the same text
  icon->SetAnchoredPosition(icon->AnchoredPosition());  // no move at all
  icon->Object().SetActive(true);                       // already active
  for (int i = 0; i < 5; ++i) engine.Step(kFrame);
  EXPECT_EQ(canvas->LayoutCount(), before);
  EXPECT_EQ(other->LayoutCount(), otherBefore);
  // Moved from outside, the canvas object is put back where the screen wants it.
  canvas->Object().SetLocalPosition({5, 5, 5});
  engine.Step(kFrame);
  EXPECT_EQ(canvas->Object().LocalPosition(), Vec3(0));
}

TEST_F(UiRefreshTest, AWorldCanvasIgnoresTheScreenButNotItsElements) {
  Canvas* world = Canvas::Create(engine, "World");
  world->worldSpace = true;
  auto* tag =
      MakeElement(engine, &world->Object(), "tag", {0, 60})->Object().AddComponent<TextLabel>();
  tag->SetText("7");
  Settle();
  const int before = world->LayoutCount();
  Canvas::SetScreenSize(engine, {1080, 1920});
  engine.Step(kFrame);
  EXPECT_EQ(world->LayoutCount(), before);
  tag->SetText("77");
  engine.Step(kFrame);
  EXPECT_EQ(world->LayoutCount(), before + 1);
  // Switched to the screen, it is placed and scaled for it at once.
  world->worldSpace = false;
  engine.Step(kFrame);
  EXPECT_EQ(world->LayoutCount(), before + 2);
  EXPECT_FLOAT_EQ(world->Object().LocalScale().x, world->ScaleFactor());
}

TEST_F(UiRefreshTest, TheRootCanvasFollowsReparenting) {
  SceneObject& nested = other->Object();
  nested.SetParent(&row->Object(), false);
  EXPECT_FALSE(other->IsRoot());
  EXPECT_EQ(Canvas::RootOf(nested), canvas);
  RectTransform* inner = MakeElement(engine, &nested, "inner", {10, 10});
  EXPECT_EQ(Canvas::RootOf(inner->Object()), canvas);
  // A change in the nested canvas is the outer canvas's to lay out.
  Settle();
  const int before = canvas->LayoutCount();
  inner->SetSizeDelta({20, 10});
  engine.Step(kFrame);
  EXPECT_EQ(canvas->LayoutCount(), before + 1);

  nested.SetParent(nullptr, false);
  EXPECT_TRUE(other->IsRoot());
  EXPECT_EQ(Canvas::RootOf(inner->Object()), other);
  // A canvas added on an ancestor takes over as the root.
  SceneObject* holder = engine.CreateObject("holder");
  nested.SetParent(holder, false);
  EXPECT_TRUE(other->IsRoot());
  auto* top = holder->AddComponent<Canvas>();
  EXPECT_FALSE(other->IsRoot());
  EXPECT_EQ(Canvas::RootOf(inner->Object()), top);
  engine.Destroy(top);
  EXPECT_TRUE(other->IsRoot());
}

}  // namespace
}  // namespace uitest
