/*
 * Checks four small interface components by feeding them pointer events or direct calls and
 * stepping the engine in frames of 1/64 s: a button press animation, a cycling sprite, a scrolling
 * texture and links inside a text. The shared fixture supplies Tap and Run, and each test adds its
 * own elements to the engine that UiFixture provides. Results are read from the public state of
 * the components, such as scale, sprite name or texture offset, and for links from a recording URL
 * opener.
 */
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/Renderer.h"
#include "engine/scene/Random.h"
#include "engine/services/Services.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiFixture.h"
#include "presentation/ButtonAnimator.h"
#include "presentation/OpenHyperlink.h"
#include "presentation/ScrollingUVs.h"
#include "presentation/SpriteAnimator.h"

namespace {

using namespace uitest;
using Zundral::ButtonAnimator;
using Zundral::OpenHyperlink;
using Zundral::ScrollingUVs;
using Zundral::SpriteAnimator;

// An exact binary fraction: a sprite time of 0.125 s is exactly 8 frames, which lets the tests
// below compare times and offsets almost without tolerance.
constexpr float kFrame = 1 / 64.f;
const Vec2 kCentre{270, 480};

class InterfaceTest : public UiFixture {
 protected:
  // Press and release each get their own step, so they reach the interface in different frames. A
  // tap therefore takes two frames of engine time, which the animation tests have to count in.
  void Tap(Vec2 pixel) {
    Input::Of(engine).QueuePointerDown(pixel);
    engine.Step(kFrame);
    Input::Of(engine).QueuePointerUp(pixel);
    engine.Step(kFrame);
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
};

// --- button press animation ---

class ButtonAnimatorTest : public InterfaceTest {
 protected:
  // The animator sits on the same object as the Button, so a tap on the element reaches it. The
  // listener counts how often the animator lets a press through to its action.
  void SetUp() override {
    InterfaceTest::SetUp();
    RectTransform* rt = Element("Upgrade", nullptr, {200, 100});
    rt->Object().AddComponent<Button>();
    animator = rt->Object().AddComponent<ButtonAnimator>();
    animator->_onClickEvents.AddListener([this] { ++actions; });
  }
  // Follows _buttonTransform, which is the animator's own object unless a test sets another one.
  SceneObject& Target() { return *animator->_buttonTransform; }
  ButtonAnimator* animator = nullptr;
  int actions = 0;
};

TEST_F(ButtonAnimatorTest, AnAllowedPressSqueezesThenActsAndLocks) {
  EXPECT_EQ(animator->_buttonTransform.Get(), &animator->Object());
  Tap(kCentre);
  // The squeeze begins in the release frame of Tap, so these two steps bring it to three frames.
  // The action must not have run yet; it comes when the squeeze is over.
  engine.Step(kFrame);
  engine.Step(kFrame);  // 0.047 s into the squeeze
  EXPECT_LT(Target().LocalScale().x, 0.92f);
  EXPECT_EQ(actions, 0);
  Run(0.1f);
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(animator->canBeClicked);
  EXPECT_EQ(Target().LocalScale(), Vec3(1));
}

TEST_F(ButtonAnimatorTest, ARefusedPressShakesAndEndsUpright) {
  animator->canBeClicked = false;
  Tap(kCentre);
  float maxTilt = 0;
  for (int i = 0; i < 16; ++i) {
    float z = Target().LocalEulerAngles().z;
    // A tilt to the negative side can read as an angle just below 360, so 357 counts as a tilt of
    // 3.
    maxTilt = std::max(maxTilt, z > 180 ? 360 - z : z);
    engine.Step(kFrame);
  }
  EXPECT_GT(maxTilt, 3);
  EXPECT_LE(maxTilt, 5 + 1e-3f);
  EXPECT_NEAR(Target().LocalEulerAngles().z, 0, 1e-4f);
  EXPECT_EQ(Target().LocalScale(), Vec3(1));
  EXPECT_EQ(actions, 0);
}

TEST_F(ButtonAnimatorTest, OnePressPerUnlock) {
  Tap(kCentre);
  Run(0.2f);
  Tap(kCentre);  // refused: the first press locked it
  Run(0.2f);
  EXPECT_EQ(actions, 1);
  EXPECT_NEAR(Target().LocalEulerAngles().z, 0, 1e-4f);
  // The lock is not lifted by time or by a refused press; the owner of the button has to set the
  // flag again.
  animator->canBeClicked = true;
  Tap(kCentre);
  Run(0.2f);
  EXPECT_EQ(actions, 2);
}

// The second release comes two frames after the first, before the action has run and locked the
// button. Two presses accepted this way must still give one action.
TEST_F(ButtonAnimatorTest, ASecondPressDuringTheSqueezeRestartsIt) {
  Tap(kCentre);
  Tap(kCentre);  // 0.03 s later, still squeezing and still allowed
  Run(0.2f);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(Target().LocalScale(), Vec3(1));
}

TEST_F(ButtonAnimatorTest, APressCuttingAnAnimationShortStartsFromRest) {
  struct Case {
    const char* name;
    bool first, second;  // canBeClicked at each press
  } cases[] = {
      {"shake cut by a squeeze", false, true},
      {"squeeze cut by a shake", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    animator->canBeClicked = c.first;
    animator->OnClick();
    // Two frames, which is short enough to leave the first animation unfinished. A squeeze taking
    // over from a shake must not keep its tilt, nor a shake the reduced scale, so both are checked
    // at the end whichever came last.
    Run(0.03f);
    animator->canBeClicked = c.second;
    animator->OnClick();
    Run(0.3f);
    EXPECT_EQ(Target().LocalScale(), Vec3(1));
    EXPECT_NEAR(Target().LocalEulerAngles().z, 0, 1e-4f);
  }
}

TEST_F(ButtonAnimatorTest, AnimatesTheTransformFromSceneData) {
  SceneObject* icon = engine.CreateObject("Icon", &animator->Object());
  animator->_buttonTransform = icon;
  animator->OnClick();
  Run(0.05f);
  EXPECT_LT(icon->LocalScale().x, 0.95f);
  // With another transform set, the button's own object must keep its size.
  EXPECT_EQ(animator->Object().LocalScale(), Vec3(1));
}

// --- frame animation ---

class SpriteAnimatorTest : public InterfaceTest {
 protected:
  // The animator and its fields are set up within one Build call. Either target may be left out
  // and its pointer then stays unset; the renderer lives on a separate object.
  SpriteAnimator* Make(bool image, bool renderer) {
    SpriteAnimator* a = nullptr;
    engine.Build([&] {
      RectTransform* rt = Element("Flame", nullptr, {50, 50});
      a = rt->Object().AddComponent<SpriteAnimator>();
      if (image) a->_targetImage = rt->Object().AddComponent<Image>();
      if (renderer)
        a->_targetRenderer = engine.CreateObject("World")->AddComponent<SpriteRenderer>();
      a->_sprites = {"a", "b", "c", "d"};
      // Eight sprites a second gives 0.125 s each. The delay of 1 s is added to the last one, so
      // "d" holds for 1.125 s and a whole cycle takes 1.5 s.
      a->_speed = 8;
      a->_delay = 1;
    });
    return a;
  }
};

TEST_F(SpriteAnimatorTest, EachFrameShowsForItsTimeAndTheCyclePausesAfterTheLast) {
  SpriteAnimator* a = Make(true, true);
  // A sprite is already showing before the first step, so it is entered at time 0.
  std::vector<std::pair<double, std::string>> changes{{0.0, a->_targetImage->sprite.Name()}};
  for (int i = 0; i < 64 * 5; ++i) {
    engine.Step(kFrame);
    EXPECT_EQ(a->_targetRenderer->sprite, a->_targetImage->sprite);
    if (a->_targetImage->sprite != changes.back().second)
      changes.emplace_back(engine.GetTime().time, a->_targetImage->sprite.Name());
  }
  ASSERT_GE(changes.size(), 8u);
  // Stops before the last entry, since the end of that sprite's time was not seen.
  for (size_t i = 0; i + 1 < changes.size(); ++i) {
    const std::string& shown = changes[i].second;
    char next = shown == "d" ? 'a' : static_cast<char>(shown[0] + 1);
    EXPECT_EQ(changes[i + 1].second, std::string(1, next)) << i;
    double held = changes[i + 1].first - changes[i].first;
    EXPECT_NEAR(held, shown == "d" ? 1.125 : 0.125, 1e-9) << shown;
  }
}

TEST_F(SpriteAnimatorTest, TheFirstCycleStartsAtAnyFrame) {
  std::set<std::string> starts;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    // The starting sprite is drawn while Make runs, so the seed has to be set just before it.
    // Fixed seeds keep the result the same on each run.
    Random::InitState(seed);
    starts.insert(Make(true, false)->_targetImage->sprite.Name());
  }
  EXPECT_EQ(starts, (std::set<std::string>{"a", "b", "c", "d"}));
}

TEST_F(SpriteAnimatorTest, StopsWhileDisabledAndRestartsWhenEnabled) {
  SpriteAnimator* a = Make(false, true);  // no interface image: skipped
  Run(0.5f);
  a->SetEnabled(false);
  std::string frozen = a->_targetRenderer->sprite.Name();
  // Longer than the longest hold of 1.125 s, so an animation that was still running would have
  // changed the sprite by now.
  Run(2);
  EXPECT_EQ(a->_targetRenderer->sprite, frozen);
  a->SetEnabled(true);
  std::set<std::string> seen;
  // Two seconds cover more than one 1.5 s cycle, so at least two sprites appear wherever the cycle
  // restarts.
  for (int i = 0; i < 64 * 2; ++i) {
    engine.Step(kFrame);
    seen.insert(a->_targetRenderer->sprite.Name());
  }
  EXPECT_GE(seen.size(), 2u);
}

// --- scrolling texture ---

using ScrollingUVsTest = InterfaceTest;

// The expected offset is rate times game time: (0.5, -2) over 0.5 s gives (0.25, -1), and a time
// scale of 0.5 halves the distance. Offsets are not wrapped at 1, and they advance even with
// nothing to draw on.
TEST_F(ScrollingUVsTest, MovesTheOffsetOfTheImageElseTheMesh) {
  struct Case {
    const char* name;
    bool image, mesh;
    Vec2 rate;
    const char* texture;
    float timeScale, seconds;
    Vec2 offset;
  } cases[] = {
      {"default rate: one width a second", true, false, {1, 0}, "_MainTex", 1, 1, {1, 0}},
      {"mesh with its own rate", false, true, {0.5f, -2}, "_Shine", 1, 0.5f, {0.25f, -1}},
      {"image before mesh", true, true, {1, 0}, "_MainTex", 1, 1, {1, 0}},
      {"game time", true, false, {1, 0}, "_MainTex", 0.5f, 1, {0.5f, 0}},
      {"neither", false, false, {1, 0}, "_MainTex", 1, 1, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = engine.CreateObject(c.name);
    Image* image = c.image ? o->AddComponent<Image>() : nullptr;
    MeshRenderer* mesh = c.mesh ? o->AddComponent<MeshRenderer>() : nullptr;
    auto* scroll = o->AddComponent<ScrollingUVs>();
    // Rate and texture name are set only where they differ from the defaults, so the other cases
    // also test the component's own defaults.
    if (c.rate != Vec2(1, 0)) scroll->_uvAnimationRate = c.rate;
    if (std::string(c.texture) != "_MainTex") scroll->_textureName = c.texture;
    engine.GetTime().timeScale = c.timeScale;
    Run(c.seconds);
    engine.GetTime().timeScale = 1;
    EXPECT_EQ(scroll->UvOffset(), c.offset);
    if (image) {
      EXPECT_EQ(image->material().GetTextureOffset(c.texture), c.offset);
    }
    if (mesh) {
      // When both are present the image takes the offset and the mesh must stay at zero.
      EXPECT_EQ(mesh->material().GetTextureOffset(c.texture), image ? Vec2(0) : c.offset);
    }
    o->SetActive(false);
  }
}

// --- links ---

using HyperlinkTest = InterfaceTest;

TEST_F(HyperlinkTest, OpensTheLinkUnderThePointer) {
  // "here" covers pixels 164..208 by 468..492 of a 600x100 label at the centre.
  engine.Build([&] {
    RectTransform* rt = Element("Terms", nullptr, {600, 100});
    auto* label = rt->Object().AddComponent<TextLabel>();
    label->fontSize = 40;
    label->alignment = TextAlignment::Left;
    label->SetText("Tap <link=\"https://soulroad.example/terms\">here</link>");
    rt->Object().AddComponent<OpenHyperlink>();
  });
  auto& opener = dynamic_cast<RecordingUrlOpener&>(Services::Of(engine).GetUrlOpener());
  // Left of the link but still on the label, so the tap must open nothing; 186 by 480 is the
  // middle of the link.
  Tap({150, 480});
  EXPECT_TRUE(opener.Opened().empty());
  Tap({186, 480});
  EXPECT_EQ(opener.Opened(), std::vector<std::string>{"https://soulroad.example/terms"});
}

}  // namespace
