// The camera as a player sees through it, in the real game scene on a tall phone (9:16) and a
// wide screen (21:9): the runner stays wholly in view with nothing drawn between it and the
// camera in every view and every move between them, the camera's own path crosses nothing,
// and the gates ahead show below the progress bar while the runner stands above the buttons.
// In a soul scene the question shows whole on the screen, clear of the heads-up display and of
// the runner, and the scene's motes keep off the runner's face; the win screen leaves the runner
// in sight between its banner and its button.
#include <set>
#include <string>

#include "engine/graphics/Camera.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "presentation/CameraFollow.h"
#include "presentation/CameraSight.h"
#include "presentation/GenericEndScreen.h"
#include "presentation/LevelProgressBar.h"
#include "presentation/SoulQuestion.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

struct Screen {
  const char* name;
  int width, height;
};
const Screen kScreens[] = {{"Tall", 540, 960}, {"Wide", 1260, 540}};

class CameraScenarioTest : public PlayedScene, public ::testing::WithParamInterface<Screen> {
 protected:
  void SetUp() override {
    PlayedScene::SetUp();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
  }
  Camera& Cam() { return *Camera::Main(E()); }
  std::string ViewName() {
    CameraFollow& rig = *Player().cameraFollow;
    SceneObject& c = Cam().Object();
    auto at = [&](const Ref<SceneObject>& v) {
      return glm::distance(c.LocalPosition(), v->LocalPosition()) < 0.01f;
    };
    return at(rig.longCameraView)    ? "long"
           : at(rig.closeCameraView) ? "close"
           : at(rig.frontCameraView) ? "front"
                                     : "between";
  }
  /// Checks the sight of the runner after every frame from now on, and that the camera's path
  /// over the frame passes through nothing drawn; `seen` gathers the views met.
  void WatchTheRunner(std::set<std::string>& seen) {
    _last = Cam().Object().Position();
    onFrame = [this, &seen] {
      CameraSight sight = SightOf(Cam(), Player().Object(), nullptr);
      std::string view = ViewName();
      seen.insert(view);
      EXPECT_TRUE(sight.inView) << view << " at " << E().GetTime().time;
      EXPECT_EQ(sight.blockedBy, nullptr)
          << view << " at " << E().GetTime().time << ": " << sight.blockedBy->name;
      Vec3 now = Cam().Object().Position();
      const SceneObject* crossed = FirstDrawnBetween(E(), _last, now, nullptr, nullptr);
      EXPECT_EQ(crossed, nullptr) << "the camera moved through " << crossed->name;
      _last = now;
    };
  }
  /// Top edge on the screen (a fraction from the top) of everything a road object draws: its
  /// mesh parts and the plates of its labels.
  float TopOnScreen(SceneObject& root) {
    float top = 1;
    auto see = [&](Vec3 world) {
      Vec3 px = Cam().WorldToScreenPoint(world);
      if (px.z > 0) top = std::min(top, 1 - px.y / static_cast<float>(options.screenHeight));
    };
    Vec3 lo, hi;
    if (DrawnBounds(root, lo, hi))
      for (int i = 0; i < 8; ++i)
        see(Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
    for (auto& o : E().Objects()) {
      const Image* img = o->GetComponent<Image>();
      const RectTransform* rect = o->GetComponent<RectTransform>();
      if (!img || !rect || !o->ActiveInHierarchy()) continue;
      bool under = false;
      for (const SceneObject* p = o.get(); p; p = p->Parent()) under = under || p == &root;
      if (!under) continue;
      Rect r = rect->LocalRect();
      Mat4 m = o->LocalToWorldMatrix();
      for (Vec2 c : {r.min, r.Max(), Vec2(r.min.x, r.Max().y), Vec2(r.Max().x, r.min.y)})
        see(Vec3(m * Vec4(c, 0, 1)));
    }
    return top;
  }
  /// Bounds of an interface element and all it holds on the screen, as fractions from the
  /// top-left: left, top, right, bottom.
  Vec4 Box(SceneObject& root) {
    const Vec2 screen(options.screenWidth, options.screenHeight);
    Vec4 box(1, 1, 0, 0);
    auto walk = [&](auto&& self, SceneObject& o) -> void {
      if (!o.ActiveInHierarchy()) return;
      if (const RectTransform* rect = o.GetComponent<RectTransform>()) {
        Rect r = rect->ScreenRect();
        box = Vec4(std::min(box.x, r.min.x / screen.x), std::min(box.y, 1 - r.Max().y / screen.y),
                   std::max(box.z, r.Max().x / screen.x), std::max(box.w, 1 - r.min.y / screen.y));
      }
      for (int i = 0; i < o.ChildCount(); ++i) self(self, *o.Child(i));
    };
    walk(walk, root);
    return box;
  }
  /// Top and bottom edges of an interface element and all it holds, as fractions from the top.
  std::pair<float, float> Rows(SceneObject& root) {
    Vec4 box = Box(root);
    return {box.y, box.w};
  }
  /// Bounds on the screen of a disc of `diameter` world units facing the camera at `centre`.
  Vec4 DiscOnScreen(Vec3 centre, float diameter) {
    const Vec2 screen(options.screenWidth, options.screenHeight);
    Vec3 c = Cam().WorldToScreenPoint(centre);
    Vec3 rim = Cam().WorldToScreenPoint(centre + Cam().Object().Right() * (diameter * 0.5f));
    float r = glm::length(Vec2(rim) - Vec2(c));
    return Vec4((c.x - r) / screen.x, 1 - (c.y + r) / screen.y, (c.x + r) / screen.x,
                1 - (c.y - r) / screen.y);
  }
  static bool Overlap(Vec4 a, Vec4 b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }
  static bool OnTheScreen(Vec4 b) { return b.x >= 0 && b.y >= 0 && b.z <= 1 && b.w <= 1; }
  /// The runner's head (with its face) on the screen.
  Vec4 FaceOnScreen() {
    SceneObject* model = nullptr;
    for (auto& m : Player()._playerStageModels)
      if (m && m->ActiveSelf()) model = m.Get();
    SceneObject* head = model ? model->Find("Head") : nullptr;
    Vec3 lo, hi;
    if (!head || !DrawnBounds(*head, lo, hi)) return Vec4(0);
    const Vec2 screen(options.screenWidth, options.screenHeight);
    Vec4 box(1, 1, 0, 0);
    for (int i = 0; i < 8; ++i) {
      Vec3 px = Cam().WorldToScreenPoint(
          Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
      box = Vec4(std::min(box.x, px.x / screen.x), std::min(box.y, 1 - px.y / screen.y),
                 std::max(box.z, px.x / screen.x), std::max(box.w, 1 - px.y / screen.y));
    }
    return box;
  }

 private:
  Vec3 _last{0};
};

TEST_P(CameraScenarioTest, TheRunnerStaysInSightThroughEveryViewAndMove) {
  Start();
  std::set<std::string> seen;
  WatchTheRunner(seen);
  Run(0.6f);  // the opening standing view
  Gate_Set* set = NextAhead<Gate_Set>([&](Gate_Set& s) { return IsSimulationSet(s); });
  ASSERT_NE(set, nullptr);
  GoTo(DistanceOf(set->Object().Position()) - 25);
  // Walk into the simulation gate: standing to walking, then into the soul scene.
  ASSERT_TRUE(WalkUntil([&] { return !Player()._canMove; }, 4)) << "the gate stops the runner";
  Release();
  Run(1.0f);
  EXPECT_EQ(ViewName(), "front");
  // The scene ends, the runner stands, and the camera swings back to the standing view.
  ASSERT_TRUE(WalkUntil([&] { return Player()._canMove; }, 6));
  Release();
  Run(1.0f);
  EXPECT_EQ(ViewName(), "close");
  EXPECT_EQ(seen, (std::set<std::string>{"between", "close", "front", "long"}));
  onFrame = nullptr;
}

TEST_P(CameraScenarioTest, GatesAheadShowBelowTheProgressBarAndTheRunnerAboveTheButtons) {
  Start();
  Run(0.6f);
  auto [buttonsTop, buttonsBottom] = Rows(*Manager().upgradePanel);
  CameraSight standing = SightOf(Cam(), Player().Object(), nullptr);
  EXPECT_LT(standing.onScreen.w, buttonsTop) << "the standing runner shows above the buttons";
  EXPECT_GT(standing.onScreen.y, Rows(Manager().levelProgressBar->Object()).second);

  Gate_Set* set = NextAhead<Gate_Set>([&](Gate_Set& s) { return !IsSimulationSet(s); });
  ASSERT_NE(set, nullptr);
  const float gateAt = DistanceOf(set->Object().Position());
  GoTo(gateAt - 60);
  Hold();
  Run(0.6f);  // in the walking view
  const float barBottom = Rows(Manager().levelProgressBar->Object()).second;
  for (float ahead : {45.0f, 30.0f, 15.0f}) {
    ASSERT_TRUE(WalkUntil([&] { return Distance() >= gateAt - ahead; }, 5));
    EXPECT_GT(TopOnScreen(set->Object()), barBottom) << ahead << " m ahead";
  }
  (void)buttonsBottom;
}

TEST_P(CameraScenarioTest, ASoulSceneAsksItsQuestionClearOfTheHudAndKeepsTheFaceClear) {
  Start();
  Run(0.6f);
  Gate_Set* set = NextAhead<Gate_Set>([&](Gate_Set& s) { return IsSimulationSet(s); });
  ASSERT_NE(set, nullptr);
  GoTo(DistanceOf(set->Object().Position()) - 25);
  ASSERT_TRUE(WalkUntil([&] { return !Player()._canMove; }, 4)) << "the gate stops the runner";
  Run(2.1f);  // the front view, the souls flowing
  ASSERT_EQ(ViewName(), "front");
  SoulQuestion& question = *Player()._soulQuestion;
  TextLabel& label = *set->_questionText;
  EXPECT_EQ(question.Shown(), label.Text());
  EXPECT_FALSE(label.Object().ActiveInHierarchy()) << "the pair's own label, too close, hides";
  const Vec4 caption = Box(*question.caption);
  const float hudBottom = std::max(Rows(Manager().levelProgressBar->Object()).second,
                                   Rows(*Coins()._currencyIcon->Parent()).second);
  EXPECT_TRUE(OnTheScreen(caption));
  EXPECT_GT(caption.y, hudBottom) << "the question shows below the heads-up display";
  const CameraSight sight = SightOf(Cam(), Player().Object(), nullptr);
  EXPECT_FALSE(Overlap(caption, sight.onScreen)) << "the question covers the runner";

  // The gate's motes and, on a loss, the runner's own: a few small ones, none on the face.
  const Vec4 face = FaceOnScreen();
  ASSERT_GT(face.w, face.y);
  int motes = 0;
  for (ParticleEffect* fx : All<ParticleEffect>()) {
    const std::string& name = fx->Object().name;
    if ((name != "SoulStream" && name != "SoulLoseRay") || !fx->Object().ActiveInHierarchy())
      continue;
    for (const ParticleEffect::Particle& p : fx->Particles()) {
      ++motes;
      const Vec4 disc = DiscOnScreen(p.position, p.size);
      EXPECT_LT(disc.w - disc.y, 0.03f) << name << " mote wider than 3% of the screen";
      EXPECT_FALSE(Overlap(disc, face)) << name << " mote on the runner's face";
    }
  }
  EXPECT_GT(motes, 0) << "the souls flow";
  EXPECT_LE(motes, 40);

  // The scene ends: the caption goes and the pair has its label back.
  ASSERT_TRUE(WalkUntil([&] { return Player()._canMove; }, 6));
  Run(0.5f);
  EXPECT_EQ(question.Shown(), "");
  EXPECT_FALSE(question.caption->ActiveSelf());
  EXPECT_TRUE(label.Object().ActiveInHierarchy());
}

TEST_P(CameraScenarioTest, TheWinScreenLeavesTheRunnerInSightBetweenBannerAndButton) {
  Start();
  Run(0.6f);
  ASSERT_TRUE(WalkUntil([&] { return Manager()._levelEnded; }, 240)) << "the lap ends";
  Release();
  Run(3);  // the banner has slid in, the button popped up
  auto& win = dynamic_cast<GenericEndScreen&>(*Manager()._winScreen);
  ASSERT_TRUE(win.Object().ActiveInHierarchy());
  const CameraSight sight = SightOf(Cam(), Player().Object(), nullptr);
  EXPECT_TRUE(sight.inView);
  const struct {
    const char* what;
    SceneObject* part;
  } parts[] = {{"banner", &win._banner->Object()},
               {"coins", &win.moneyEarnedTransform->Object()},
               {"button", win.interactionButton.Get()}};
  for (const auto& part : parts) {
    const Vec4 box = Box(*part.part);
    EXPECT_TRUE(OnTheScreen(box)) << part.what;
    EXPECT_FALSE(Overlap(box, sight.onScreen)) << "the " << part.what << " covers the runner";
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraScenarioTest, ::testing::ValuesIn(kScreens),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace scene
