// The camera as a player sees through it, in the real game scene on a tall phone (9:16) and a
// wide screen (21:9): the runner stays wholly in view with nothing drawn between it and the
// camera in every view and every move between them, the camera's own path crosses nothing,
// and the gates ahead show below the progress bar while the runner stands above the buttons.
#include <set>
#include <string>

#include "engine/graphics/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "presentation/CameraFollow.h"
#include "presentation/CameraSight.h"
#include "presentation/LevelProgressBar.h"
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
  /// Bottom and top edges of an interface element and all it holds, as fractions from the top.
  std::pair<float, float> Rows(SceneObject& root) {
    float top = 1, bottom = 0;
    auto walk = [&](auto&& self, SceneObject& o) -> void {
      if (!o.ActiveInHierarchy()) return;
      if (const RectTransform* rect = o.GetComponent<RectTransform>()) {
        Rect r = rect->ScreenRect();
        top = std::min(top, 1 - r.Max().y / static_cast<float>(options.screenHeight));
        bottom = std::max(bottom, 1 - r.min.y / static_cast<float>(options.screenHeight));
      }
      for (int i = 0; i < o.ChildCount(); ++i) self(self, *o.Child(i));
    };
    walk(walk, root);
    return {top, bottom};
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

INSTANTIATE_TEST_SUITE_P(Screens, CameraScenarioTest, ::testing::ValuesIn(kScreens),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace scene
