/*
 * Steps a real engine with queued pointer input and checks which elements are hit and which
 * callbacks run. The raycast tests turn the hit list into a string of names, topmost first. In the
 * button tests the listeners append words to one log, so a single comparison covers both who was
 * called and in what order. A queued press or release is handled in the following Step, so each
 * case queues, steps and then reads the log. Pointer positions are screen pixels while element
 * sizes are canvas units, two to a pixel here.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiFixture.h"

namespace uitest {
namespace {

// The middle of the screen in pixels, where an element with the default anchor and no offset is
// centred.
const Vec2 kCentre{270, 480};

// Joins the names with spaces and gives an empty string when nothing is hit. The start depth is a
// large bound that the first hit must lie below; after that each depth must be strictly smaller,
// so two hits with equal depth fail too.
std::string HitNames(EventSystem& events, Vec2 pixel) {
  std::string names;
  int lastDepth = 1 << 30;
  for (const RaycastResult& hit : events.RaycastAll(pixel)) {
    EXPECT_LT(hit.depth, lastDepth);  // topmost first
    lastDepth = hit.depth;
    names += (names.empty() ? "" : " ") + hit.object->name;
  }
  return names;
}

using UiRaycastTest = UiFixture;

TEST_F(UiRaycastTest, TopmostFirstByCanvasOrderThenTreeOrder) {
  // The fixture's canvas is created first but sorts above the HUD.
  canvas->sortingOrder = 1;
  Canvas* hud = Canvas::Create(engine, "Hud");
  RectTransform* panel = MakeElement(engine, &hud->Object(), "panel", {400, 400});
  RectTransform* first = MakeElement(engine, &panel->Object(), "first", {200, 200});
  RectTransform* grandchild = MakeElement(engine, &first->Object(), "grandchild", {100, 100});
  RectTransform* second = MakeElement(engine, &panel->Object(), "second", {200, 200});
  RectTransform* popup = Element("popup", nullptr, {100, 100});
  for (RectTransform* rt : {panel, first, grandchild, second, popup})
    rt->Object().AddComponent<Image>();
  EventSystem& events = EventSystem::Of(engine);

  // Children lie over their parent and a later sibling lies over an earlier one with its whole
  // subtree, so second comes before grandchild although grandchild is deeper in the tree.
  EXPECT_EQ(HitNames(events, kCentre), "popup second grandchild first panel");
  // The panel is 200 pixels wide and reaches from 170 to 370, while second and first end at 320,
  // so x 345 meets the panel alone.
  EXPECT_EQ(HitNames(events, {270 + 75, 480}), "panel");  // only the panel reaches out there
  EXPECT_EQ(HitNames(events, {5, 5}), "");
  EXPECT_TRUE(events.IsPointerOverAnyElement(kCentre));
  EXPECT_FALSE(events.IsPointerOverAnyElement({5, 5}));

  // Sorting order outranks the tree: raising the HUD moves its whole canvas in front of the popup.
  hud->sortingOrder = 2;
  EXPECT_EQ(HitNames(events, kCentre), "second grandchild first panel popup");
  hud->sortingOrder = 0;

  // Only objects on the UI layer are hit.
  second->Object().layer = 0;
  EXPECT_EQ(HitNames(events, kCentre), "popup grandchild first panel");
  second->Object().layer = Layers::NameToLayer("UI");

  grandchild->Object().GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(HitNames(events, kCentre), "popup second first panel");
  grandchild->Object().AddComponent<Button>();  // a button is a target by itself
  EXPECT_EQ(HitNames(events, kCentre), "popup second grandchild first panel");

  // Letting rays through applies to the group's object and everything under it, so grandchild goes
  // as well, even with its button. Its sibling second is outside the group and stays.
  first->Object().AddComponent<InterfaceGroup>()->blocksRaycasts = false;
  popup->Object().SetActive(false);
  EXPECT_EQ(HitNames(events, kCentre), "second panel");
}

TEST_F(UiRaycastTest, WorldSpaceCanvasKeepsItsPlacementAndIsOutOfReach) {
  // Made like a screen canvas first, then hung on a character and switched to world space.
  SceneObject* character = engine.CreateObject("character");
  character->SetPosition({270, 480, 5});
  Canvas* overhead = Canvas::Create(engine, "overhead");
  overhead->Object().SetParent(character, false);
  overhead->worldSpace = true;
  RectTransform* label = MakeElement(engine, &overhead->Object(), "label", {4, 1}, {0, 2});
  label->Object().AddComponent<Image>();
  // During a step a screen canvas is moved to the origin and scaled to the screen, here by 0.5.
  // The checks below show that a world space canvas is left alone.
  engine.Step(1 / 60.f);

  EXPECT_EQ(overhead->Object().LocalPosition(), Vec3(0));
  EXPECT_EQ(overhead->Object().LocalScale(), Vec3(1));
  EXPECT_EQ(label->Object().Position(), Vec3(270, 482, 5));  // around the canvas origin
  // The label covers x 268 to 272 and y 481.5 to 482.5 in the world, so this point would hit it if
  // world positions were taken for pixels.
  EXPECT_EQ(HitNames(EventSystem::Of(engine), {270, 482}), "");
  std::vector<Canvas*> drawn;
  EventSystem::Of(engine).CanvasesInDrawOrder(drawn);
  EXPECT_EQ(drawn, std::vector<Canvas*>{canvas});
}

// Marks the ordinary update in the log, so that its order against the pointer callbacks shows. The
// log must be set before the first step, because Update writes through the pointer unchecked.
struct Recorder : Component {
  std::string* log = nullptr;
  void Update() override { *log += "update "; }
};

class UiButtonTest : public UiFixture {
 protected:
  // Makes a button 100 pixels square whose offset is in canvas units, so -200 puts it 100 pixels
  // left of the centre. The listeners hold their own copy of the name because they run long after
  // this call has returned.
  Button* MakeButton(const char* name, Vec2 anchored) {
    RectTransform* rt = Element(name, nullptr, {200, 200}, anchored);
    rt->Object().AddComponent<Image>();
    auto* button = rt->Object().AddComponent<Button>();
    std::string id = name;
    button->onPointerDown.AddListener([this, id] { log += "down" + id + " "; });
    button->onClick.AddListener([this, id] { log += "click" + id + " "; });
    return button;
  }
  std::string log;
};

TEST_F(UiButtonTest, PressAndClickRunBeforeAnyUpdateOfTheFrame) {
  MakeButton("A", {0, 0});
  engine.CreateObject("recorder")->AddComponent<Recorder>()->log = &log;
  engine.Step(1 / 60.f);
  // The step above has already logged an update; without the clear it would show up in front of
  // the press.
  log.clear();

  Input::Of(engine).QueuePointerDown(kCentre);
  engine.Step(1 / 60.f);
  EXPECT_EQ(log, "downA update ");
  log.clear();
  Input::Of(engine).QueuePointerUp(kCentre);
  engine.Step(1 / 60.f);
  EXPECT_EQ(log, "clickA update ");
}

TEST_F(UiButtonTest, ClickNeedsDownAndUpOnTheSameButton) {
  MakeButton("A", {-200, 0});             // pixels 120..220 wide
  Button* b = MakeButton("B", {200, 0});  // pixels 320..420 wide
  const Vec2 onA{170, 480}, onB{370, 480}, nowhere{270, 100};
  // With sameFrame both events are queued before one step. The last case releases at another point
  // of A, on its lower edge at 480 - 50, and still clicks: the button has to match, not the
  // position.
  struct Case {
    Vec2 down, up;
    bool sameFrame;
    const char* log;
  } cases[] = {
      {onA, onA, false, "downA clickA "}, {onA, onB, false, "downA "},
      {onA, nowhere, false, "downA "},    {nowhere, onA, false, ""},
      {onB, onB, true, "downB clickB "},  {onA, {215, 430}, false, "downA clickA "},
  };
  for (const Case& c : cases) {
    log.clear();
    Input::Of(engine).QueuePointerDown(c.down);
    if (!c.sameFrame) engine.Step(1 / 60.f);
    Input::Of(engine).QueuePointerUp(c.up);
    engine.Step(1 / 60.f);
    EXPECT_EQ(log, c.log) << c.down.x << " -> " << c.up.x;
  }

  // Released and pressed again within one frame: the earlier press clicks first.
  log.clear();
  Input::Of(engine).QueuePointerDown(onA);
  engine.Step(1 / 60.f);
  Input::Of(engine).QueuePointerUp(onA);
  Input::Of(engine).QueuePointerDown(onA);
  engine.Step(1 / 60.f);
  EXPECT_EQ(log, "downA clickA downA ");
  // Ends the held press away from both buttons, so the next part starts with the pointer up.
  Input::Of(engine).QueuePointerUp(nowhere);
  engine.Step(1 / 60.f);

  // A button destroyed while held gets no click.
  log.clear();
  Input::Of(engine).QueuePointerDown(onB);
  engine.Step(1 / 60.f);
  engine.Destroy(&b->Object());
  engine.Step(1 / 60.f);
  // Neither the press still held nor this new tap may reach the destroyed button, so the log stays
  // at the first press.
  Tap(engine, onB, onB);
  EXPECT_EQ(log, "downB ");
}

TEST(UiButtonBlockingTest, OnlyAnInteractableTopmostButtonTakesThePress) {
  // Built anew for each case, so one setup cannot affect the next. Back and Front are both under
  // the centre, with Front on top because its panel is created later. The listeners capture this,
  // so a Scene must stay where it was built and is passed by reference.
  struct Scene {
    Engine engine;
    Canvas* canvas;
    Button* back;
    Button* front;
    InterfaceGroup* group;  // on the panel holding the front button
    std::string log;

    Scene() {
      Canvas::SetScreenSize(engine, {540, 960});
      canvas = Canvas::Create(engine, "Canvas");
      back = Make(&canvas->Object(), "Back", {400, 400});
      RectTransform* panel = MakeElement(engine, &canvas->Object(), "panel", {400, 400});
      group = panel->Object().AddComponent<InterfaceGroup>();
      front = Make(&panel->Object(), "Front", {200, 200});
    }
    Button* Make(SceneObject* parent, const char* name, Vec2 size) {
      RectTransform* rt = MakeElement(engine, parent, name, size);
      rt->Object().AddComponent<Image>();
      auto* button = rt->Object().AddComponent<Button>();
      std::string id = name;
      button->onPointerDown.AddListener([this, id] { log += "down" + id + " "; });
      button->onClick.AddListener([this, id] { log += "click" + id + " "; });
      return button;
    }
  };
  // The setup changes the finished scene before the tap. An empty log also shows that a press
  // refused by Front does not fall through to Back; that takes a group that lets rays through.
  struct Case {
    const char* name;
    std::function<void(Scene&)> setup;
    const char* log;
  } cases[] = {
      {"open", [](Scene&) {}, "downFront clickFront "},
      {"button off", [](Scene& s) { s.front->interactable = false; }, ""},
      {"group off", [](Scene& s) { s.group->interactable = false; }, ""},
      {"disabled group",
       [](Scene& s) {
         s.group->interactable = false;
         s.group->SetEnabled(false);
       },
       "downFront clickFront "},
      {"group lets rays through", [](Scene& s) { s.group->blocksRaycasts = false; },
       "downBack clickBack "},
      {"modal above",
       [](Scene& s) {
         // Covers the whole screen and has no button, so it swallows the press.
         MakeElement(s.engine, &s.canvas->Object(), "modal", {1080, 1920})
             ->Object()
             .AddComponent<Image>();
       },
       ""},
      {"caption on the button",
       [](Scene& s) {
         // The label lies over the whole button as its child, yet the press still goes to the
         // button.
         MakeElement(s.engine, &s.front->Object(), "caption", {200, 200})
             ->Object()
             .AddComponent<TextLabel>()
             ->SetText("Play");
       },
       "downFront clickFront "},
  };
  for (const Case& c : cases) {
    Scene scene;
    c.setup(scene);
    Tap(scene.engine, kCentre, kCentre);
    EXPECT_EQ(scene.log, c.log) << c.name;
  }

  // A group switched off while the pointer is held cancels the click.
  Scene scene;
  // The press is accepted while the group is on, so the missing click shows that the state is
  // looked at again on release.
  Input::Of(scene.engine).QueuePointerDown(kCentre);
  scene.engine.Step(1 / 60.f);
  scene.group->interactable = false;
  Input::Of(scene.engine).QueuePointerUp(kCentre);
  scene.engine.Step(1 / 60.f);
  EXPECT_EQ(scene.log, "downFront ");
}

TEST_F(UiButtonTest, LabelClickFindsTheLinkUnderThePointer) {
  // "here" covers pixels 164..208 by 468..492 (see the text layout tests).
  RectTransform* rt = Element("terms", nullptr, {600, 100});
  auto* label = rt->Object().AddComponent<TextLabel>();
  // At 22 units or 11 pixels a character, the text starts at the label's left edge, 120, and the
  // four characters of "Tap " bring the link to 164.
  label->fontSize = 40;
  label->alignment = TextAlignment::Left;
  label->SetText("Tap <link=terms>here</link>");
  label->onClick.AddListener([&] {
    log += label->LinkId(label->FindLinkAt(EventSystem::Of(engine).ClickPosition())) + "|";
  });
  // The first tap is on the link and logs "terms|". The second is on the plain text and logs an
  // empty id and the bar. The third is released above the label, so there is no click and nothing
  // is logged.
  Tap(engine, {186, 480}, {186, 480});
  Tap(engine, {150, 480}, {150, 480});
  Tap(engine, {186, 480}, {186, 700});
  EXPECT_EQ(log, "terms||");
}

}  // namespace
}  // namespace uitest
