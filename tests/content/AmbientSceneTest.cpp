// The ambient effects as the real game scene places them: each one is there and acting.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "economy/CurrencyManager.h"
#include "economy/Move3DObjectToUI.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Trail.h"
#include "engine/motion/PathFollower.h"
#include "engine/motion/SplinePath.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Input.h"
#include "engine/services/Services.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "flow/GameManager.h"
#include "player/PlayerController.h"
#include "presentation/CharacterIK.h"
#include "presentation/GrayScalePost.h"
#include "presentation/InfinityPattern.h"
#include "presentation/SoulHand.h"
#include "presentation/SpriteAnimator.h"
#include "presentation/VFXWaterPipe.h"
#include "road/Gates.h"

using namespace platform;
using namespace soulroad;

namespace {

// Every step in these tests advances the game by this fixed time, so frame counts turn into game
// seconds: 600 frames are 10 seconds, 120 are 2.
constexpr float kFrame = 1.0f / 60;

// Each test plays a session of its own with its preferences in memory, so nothing bought or
// changed in one test reaches the next. The screen size is fixed because one test presses at a
// pixel position.
class AmbientSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    SessionOptions o;
    o.prefsInMemory = true;
    o.screenWidth = 540;
    o.screenHeight = 960;
    session = std::make_unique<GameSession>(o);
    auto opener = std::make_unique<RecordingUrlOpener>();
    // The raw pointer is taken before the move, which leaves the local unique_ptr empty. From then
    // on the services own the recorder, and the tests only read it.
    links = opener.get();
    Services::Of(e()).SetUrlOpener(std::move(opener));
    Run(0.5f);  // the scene has started and laid out its road
  }
  // The quiet flag is set on Log itself, not on the session, so it would outlast this test if it
  // were not put back.
  void TearDown() override { Log::SetQuiet(false); }

  Engine& e() { return session->GetEngine(); }
  Zundral::GameManager& gm() { return *Zundral::GameManager::Instance; }
  Zundral::PlayerController& player() { return *Zundral::PlayerController::Instance; }
  // Plays whole frames until the time is reached, so any positive duration gives at least one
  // step; Run(kFrame * 4) gives four.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) session->Step(kFrame);
  }
  // Gathers the components afresh from the engine's object list, passing over objects already
  // marked for destruction. The result holds plain pointers, so a caller that steps the game while
  // objects may go should ask again.
  template <class T>
  std::vector<T*> All(bool includeInactive = true) {
    std::vector<T*> out;
    for (const auto& o : e().Objects())
      if (!o->IsDestroyRequested() && (includeInactive || o->ActiveInHierarchy()))
        o->GetComponents<T>(out);
    return out;
  }
  // Presses and releases at the element's centre in two separate frames, so the game sees the
  // pointer down for one step before it goes up. The element must have a RectTransform, and
  // whatever is to react must lie under its centre.
  void Click(SceneObject& element) {
    Vec2 at = element.GetComponent<RectTransform>()->ScreenRect().Center();
    Input::Of(e()).QueuePointerMove(at);
    Input::Of(e()).QueuePointerDown(at);
    session->Step(kFrame);
    Input::Of(e()).QueuePointerUp(at);
    session->Step(kFrame);
  }
  void PressBack() {
    Input::Of(e()).QueueKeyDown(Key::Escape);
    session->Step(kFrame);
    Input::Of(e()).QueueKeyUp(Key::Escape);
    session->Step(kFrame);
  }

  std::unique_ptr<GameSession> session;
  RecordingUrlOpener* links = nullptr;
};

TEST_F(AmbientSceneTest, SoulHandsFlyFromASimulationGateIntoTheCoinCounter) {
  SceneObject* counterIcon = gm().coinManager->_currencyIcon.Get();
  ASSERT_NE(counterIcon, nullptr);
  EXPECT_EQ(gm().soulCollectionPoint.Get(), counterIcon);

  // The heaven side's simulation gate; the player is put a little before it and walks on.
  Zundral::Gates* gate = nullptr;
  // An x below 75 picks out the heaven side. If several gates match, the last one found is kept.
  for (auto* g : All<Zundral::Gates>(false))
    if (g->simulationGates && g->Object().Position().x < 75) gate = g;
  ASSERT_NE(gate, nullptr);
  PathFollower& follower = *player()._pathFollower;
  // The gate's position is turned into a distance along the path, and the player starts 6 before
  // it.
  follower.SetDistance(follower.path->NearestDistance(gate->Object().Position()) - 6);
  // The pointer goes down in the middle of the 540 by 960 screen and is not released in this test,
  // so the hold lasts through both loops below.
  Input::Of(e()).QueuePointerDown(Vec2(270, 480));

  // Whichever gate of the pair the player meets shows its souls about a second later.
  SceneObject* shown = nullptr;
  for (int i = 0; i < 600 && !shown; ++i) {
    session->Step(kFrame);
    // The gates are listed again after each step, so none marked for destruction in the meantime
    // is touched.
    for (auto* g : All<Zundral::Gates>(false))
      if (g->simulationGates && g->effect && g->effect->ActiveInHierarchy())
        shown = g->effect.Get();
  }
  ASSERT_NE(shown, nullptr) << "the player never met the simulation gate";
  std::vector<Zundral::SoulHand*> hands;
  shown->GetComponentsInChildren(hands);
  ASSERT_GE(hands.size(), 3u);

  // Each soul flies while its hand shows one of the variants it may choose, and hides itself
  // where it meets the counter's icon on screen.
  Camera& camera = *Camera::Main(e());
  // Compared directly with WorldToScreenPoint results further down, so the icon's world position
  // has to be in screen pixels.
  const Vec3 icon = counterIcon->Position();
  std::vector<Vec3> lastSeen(hands.size());
  std::vector<bool> flew(hands.size(), false);
  for (int frame = 0; frame < 300; ++frame) {
    for (size_t i = 0; i < hands.size(); ++i) {
      SceneObject* soul = hands[i]->_soul.Get();
      ASSERT_NE(soul, nullptr);
      // Skipping a hidden soul leaves lastSeen at the last place it was visible, which is the
      // meeting point checked after the loop.
      if (!soul->ActiveInHierarchy()) continue;
      flew[i] = true;
      lastSeen[i] = camera.WorldToScreenPoint(soul->Position());
    }
    session->Step(kFrame);
  }
  for (size_t i = 0; i < hands.size(); ++i) {
    SCOPED_TRACE("hand " + std::to_string(i));
    EXPECT_TRUE(flew[i]);
    EXPECT_FALSE(hands[i]->_soul->ActiveInHierarchy()) << "still flying";
    EXPECT_NEAR(lastSeen[i].x, icon.x, 25);
    EXPECT_NEAR(lastSeen[i].y, icon.y, 25);
    SceneObject* variants = hands[i]->_hand.Get();
    ASSERT_GE(variants->ChildCount(), 3);
    int showing = 0;
    for (int v = 0; v < variants->ChildCount(); ++v)
      if (variants->Child(v)->ActiveSelf()) {
        ++showing;
        // With five variants only 0, 1 and 2 may show. The check for at least three children above
        // leaves at least index 0 allowed.
        EXPECT_LT(v, variants->ChildCount() - 2) << "one of the last two variants shows";
      }
    EXPECT_EQ(showing, 1);
  }
}

TEST_F(AmbientSceneTest, FigureEightsTraceTheirTrailsOnBothSides) {
  auto figures = All<Zundral::InfinityPattern>(false);
  int heaven = 0, hell = 0;
  for (auto* f : figures)
    if (f->_trail) (f->Object().Position().x < 75 ? heaven : hell) += 1;
  EXPECT_GE(heaven, 3);
  EXPECT_GE(hell, 3);
  // Over one whole figure a spark stays inside its figure's box around its centre, reaches
  // its sides and draws a trail. (Every figure moves by the same rule; one is enough.)
  auto wisp = std::find_if(figures.begin(), figures.end(), [](auto* f) { return f->_trail; });
  ASSERT_NE(wisp, figures.end());
  Zundral::InfinityPattern& f = **wisp;
  SceneObject& spark = f.Object();
  // _startPos is relative to the parent, so it is converted to world space before being compared
  // with Position(). It is converted once, which relies on the parent standing still during the
  // loop.
  Vec3 centre = spark.Parent()->TransformPoint(f._startPos);
  float widest = 0;
  // Samples every fourth frame for 4 pi / _speed seconds; a _speed of 2 gives about 6.28 seconds
  // and some 95 samples.
  for (float t = 0; t < 4 * 3.1416f / f._speed; t += kFrame * 4) {
    Run(kFrame * 4);
    Vec3 offset = spark.Position() - centre;
    widest = std::max(widest, std::abs(offset.x));
    EXPECT_LE(std::abs(offset.x), f._xScale + 1e-3f);
    EXPECT_LE(std::abs(offset.y), f._yScale + 1e-3f);
  }
  // The samples can fall either side of the outermost point, so 90 percent of the half width is
  // enough.
  EXPECT_GT(widest, f._xScale * 0.9f);
  EXPECT_GT(f._trail->PointCount(), 3);
}

TEST_F(AmbientSceneTest, TheFountainsWaterFollowsItsWanderingPipe) {
  auto pipes = All<VFXWaterPipe>(false);
  ASSERT_EQ(pipes.size(), 1u);
  VFXWaterPipe& feed = *pipes[0];
  ASSERT_TRUE(feed._water && feed._pipe);
  Material& water = feed._water->GetComponent<MeshRenderer>()->material();
  EXPECT_EQ(water.shader, "Water");
  std::set<float> seenU, seenV;
  for (int i = 0; i < 120; ++i) {
    session->Step(kFrame);
    Vec3 pipe = feed._pipe->Position();
    // Written from the pipe's world position in the frame it moved (one frame behind at most).
    EXPECT_NEAR(water.GetFloat("_CU"), 0.5f - pipe.x / 10, 0.02f);
    EXPECT_NEAR(water.GetFloat("_CV"), 0.5f - pipe.z / 10, 0.02f);
    seenU.insert(water.GetFloat("_CU"));
    seenV.insert(water.GetFloat("_CV"));
  }
  // More than 50 different values in 120 frames show that the pipe keeps moving along both axes; a
  // pipe at rest would pass the checks in the loop with a single value.
  EXPECT_GT(seenU.size(), 50u);
  EXPECT_GT(seenV.size(), 50u);
  // The pipe stays over the basin of water it feeds.
  Vec3 local = feed._water->InverseTransformPoint(feed._pipe->Position());
  EXPECT_LT(std::abs(local.x), 5);
  EXPECT_LT(std::abs(local.z), 5);
}

TEST_F(AmbientSceneTest, TheWorldTurnsGreyWhileTheSettingsScreenShows) {
  Camera& camera = *Camera::Main(e());
  GrayScalePost* gray = camera.Object().GetComponent<GrayScalePost>();
  ASSERT_NE(gray, nullptr);
  // Counts the passes instead of looking for one, so a pass left behind or added twice on the
  // second round shows up as a wrong number. Empty entries in the list are skipped.
  auto grayPasses = [&] {
    int n = 0;
    for (auto& pass : camera.postProcess)
      if (pass && pass->shader == "Hidden/Grayscale") ++n;
    return n;
  };
  EXPECT_FALSE(gray->Enabled());
  EXPECT_EQ(grayPasses(), 0);
  for (int round = 0; round < 2; ++round) {  // and again after closing it once
    PressBack();
    ASSERT_TRUE(gm()._settingScreen->ActiveSelf());
    EXPECT_TRUE(gray->Enabled());
    EXPECT_EQ(grayPasses(), 1);
    Click(*gm()._settingScreen->Find("CloseButton"));
    ASSERT_FALSE(gm()._settingScreen->ActiveSelf());
    EXPECT_FALSE(gray->Enabled());
    EXPECT_EQ(grayPasses(), 0);
  }
}

TEST_F(AmbientSceneTest, TheSettingsScreensPrivacyLinkOpens) {
  PressBack();
  SceneObject* link = gm()._settingScreen->Find("PrivacyLink");
  ASSERT_NE(link, nullptr);
  ASSERT_EQ(link->GetComponent<TextLabel>()->LinkCount(), 1);
  Click(*link);
  // An assertion rather than an expectation, because the next line reads element 0 and must not
  // run on an empty list.
  ASSERT_EQ(links->Opened().size(), 1u);
  EXPECT_EQ(links->Opened()[0], "https://soulroad.example/privacy");
  // A click on the screen beside the link opens nothing more.
  Click(*gm()._settingScreen->Find("Title"));
  EXPECT_EQ(links->Opened().size(), 1u);
}

TEST_F(AmbientSceneTest, AngelsAndImpsHoldHandsInTheirRows) {
  auto holders = All<Zundral::CharacterIK>(false);
  ASSERT_GE(holders.size(), 6u);
  Run(3);
  int reaching = 0;
  for (auto* ik : holders) {
    Animator& animator = *ik->_animator;
    EXPECT_TRUE(animator.ikPass);
    EXPECT_NEAR(animator.GetFloat(Zundral::CharacterIK::KEY_IK_WEIGHT_HANDS), 1, 0.05f);
    struct Hand {
      SceneObject* target;
      AvatarIKGoal goal;
    } hands[] = {{ik->leftHandTarget.Get(), AvatarIKGoal::LeftHand},
                 {ik->rightHandTarget.Get(), AvatarIKGoal::RightHand}};
    for (const Hand& h : hands) {
      // A character at the end of a row has a neighbour on one side only, so its other hand has no
      // target.
      if (!h.target) continue;
      ++reaching;
      EXPECT_NEAR(animator.GetIKPositionWeight(h.goal), 1, 0.05f);
      EXPECT_LT(glm::distance(animator.GetIKPosition(h.goal), h.target->Position()), 1e-4f);
      // The hold lies within an arm's reach of the character.
      EXPECT_LT(glm::distance(h.target->Position(), animator.Object().Position()), 1.5f);
    }
  }
  // A row of m characters has 2m - 2 reaching hands, as its two ends use one each. Two rows with n
  // characters in all therefore give 2n - 4: six holders give 8. The formula holds for exactly two
  // rows, so adding another row means changing it.
  EXPECT_EQ(reaching, 2 * (static_cast<int>(holders.size()) - 2));  // rows of three
}

TEST_F(AmbientSceneTest, TheCoinIconShowsEveryFrameOfItsShine) {
  Image* icon = gm().coinManager->_currencyIcon->GetComponent<Image>();
  auto* shine = icon->Object().GetComponent<Zundral::SpriteAnimator>();
  ASSERT_NE(shine, nullptr);
  ASSERT_EQ(shine->_targetImage.Get(), icon);
  std::set<std::string> seen;
  // Covers two rounds of the delay plus one second; a _delay of 3 would mean 8 seconds. Sampling
  // after every step catches a sprite that shows for a single frame.
  for (float t = 0; t < 2 * (shine->_delay + 1); t += kFrame) {
    session->Step(kFrame);
    seen.insert(icon->sprite.Name());
  }
  std::set<std::string> frames;
  for (const auto& sprite : shine->_sprites) frames.insert(sprite.Name());
  // Equality works both ways: no sprite of the list is left out, and the icon shows nothing from
  // outside it. Sprites are told apart by name, so two with the same name count as one.
  EXPECT_EQ(seen, frames);
  EXPECT_GE(shine->_sprites.size(), 3u);
}

}  // namespace
