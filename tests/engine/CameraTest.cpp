/*
 * Checks how a camera maps pixels to world points and back, which camera counts as the main one,
 * and how post-process passes and quality levels are kept. The mapping tests derive expected
 * points from the camera object's own position and axes, so its pose can change without new
 * numbers. Their pixel literals, however, are tied to the fixture's screen size. Pixels run from
 * the bottom left, and z is the depth along the forward axis.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/Material.h"
#include "engine/scene/Engine.h"

using namespace platform;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// A camera moved and turned off every axis, on a portrait screen, so that a swapped aspect,
// a sign slip or a missing rotation all show.
class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    // The aspect is 1080 / 2160 = 0.5 and the centre pixel is (540, 1080); the tests below repeat
    // these numbers as literals, so a new size must be changed there too.
    Display::Of(engine).width = 1080;
    Display::Of(engine).height = 2160;
    obj = engine.CreateObject("cam");
    obj->SetPosition({3, 4, -10});
    obj->SetEulerAngles({20, 30, 5});
    cam = obj->AddComponent<Camera>();
  }

  Engine engine;
  SceneObject* obj;
  Camera* cam;
};

TEST_F(CameraTest, CentrePixelAtADepthLiesAlongForward) {
  Vec3 p = cam->ScreenToWorldPoint({540, 1080, 50});
  ExpectNear(p, obj->Position() + obj->Forward() * 50.0f, 1e-3f);
}

TEST_F(CameraTest, EdgesOfTheScreenSpanTheFieldOfView) {
  cam->fieldOfView = 90;  // half-height equals the depth
  Vec3 top = cam->ScreenToWorldPoint({540, 2160, 10});
  ExpectNear(top, obj->Position() + obj->Forward() * 10.0f + obj->Up() * 10.0f, 1e-3f);
  // The half-height at depth 10 is 10, so the half-width is 10 * 0.5 = 5.
  Vec3 left = cam->ScreenToWorldPoint({0, 1080, 10});
  ExpectNear(left, obj->Position() + obj->Forward() * 10.0f - obj->Right() * 5.0f, 1e-3f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
  const Vec3 pixels[] = {{0, 0, 0.5f}, {1080, 2160, 900}, {200, 1500, 12}, {540, 1080, 50}};
  for (const Vec3& px : pixels) {
    SCOPED_TRACE(testing::Message() << px.x << "," << px.y << "," << px.z);
    ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(px)), px, 2e-2f);
  }
  // A point behind the camera keeps its signed depth, which lets a caller tell it from one in
  // front.
  Vec3 behind = cam->WorldToScreenPoint(obj->Position() - obj->Forward() * 5.0f);
  EXPECT_NEAR(behind.z, -5, 1e-4f);
}

TEST_F(CameraTest, MatricesAgreeWithTheScreenMapping) {
  Mat4 viewProj = cam->ProjectionMatrix() * cam->ViewMatrix();
  struct Case {
    Vec3 pixel;
    float ndcZ;
  } cases[] = {
      {{100, 300, cam->nearClipPlane}, -1},
      {{1000, 2000, cam->farClipPlane}, 1},
      {{540, 1080, 20}, 0},  // only x and y checked
  };
  for (const Case& c : cases) {
    Vec4 clip = viewProj * Vec4(cam->ScreenToWorldPoint(c.pixel), 1);
    Vec3 ndc = Vec3(clip) / clip.w;
    // Normalized coordinates run from -1 to 1, so pixel x = 100 should give about -0.815, and
    // (-0.815 + 1) * 0.5 * 1080 leads back to 100.
    EXPECT_NEAR((ndc.x + 1) * 0.5f * 1080, c.pixel.x, 0.05f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * 2160, c.pixel.y, 0.05f);
    if (c.ndcZ != 0) {
      EXPECT_NEAR(ndc.z, c.ndcZ, 1e-3f);
    }
  }
  // The view matrix puts the camera at the origin looking along +Z.
  ExpectNear(Vec3(cam->ViewMatrix() * Vec4(obj->Position() + obj->Forward() * 7.0f, 1)), {0, 0, 7},
             1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
  EXPECT_EQ(Camera::Main(engine), nullptr);  // untagged
  auto makeTagged = [&](const char* name) {
    SceneObject* o = engine.CreateObject(name);
    o->tag = "MainCamera";
    return o->AddComponent<Camera>();
  };
  Camera* a = makeTagged("a");
  Camera* b = makeTagged("b");
  EXPECT_EQ(Camera::Main(engine), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::Main(engine), b);
  a->SetEnabled(true);  // re-enabled cameras join the back of the list
  EXPECT_EQ(Camera::Main(engine), b);
  b->Object().SetActive(false);
  EXPECT_EQ(Camera::Main(engine), a);
  a->Object().tag = "Untagged";  // the tag is read when asked
  EXPECT_EQ(Camera::Main(engine), nullptr);
  obj->tag = "MainCamera";
  EXPECT_EQ(Camera::Main(engine), cam);
  // Destruction waits for the end of a frame, hence the Step before the last check.
  engine.Destroy(obj);
  engine.Step(1 / 60.f);
  EXPECT_EQ(Camera::Main(engine), nullptr);
}

TEST_F(CameraTest, PostProcessPassesAreKeptOnceAndDeadOnesReadEmpty) {
  auto gray = Material::Create("Hidden/Grayscale");
  auto blur = Material::Create("Hidden/Blur");
  cam->AddPostProcess(gray.get());
  cam->AddPostProcess(blur.get());
  cam->AddPostProcess(gray.get());
  ASSERT_EQ(cam->postProcess.size(), 2u);
  EXPECT_EQ(cam->postProcess[0].Get(), gray.get());
  blur.reset();
  // The dead pass keeps its slot, so code that walks the list has to test an entry before using
  // it.
  EXPECT_FALSE(cam->postProcess[1]);
  cam->RemovePostProcess(gray.get());
  ASSERT_EQ(cam->postProcess.size(), 1u);
}

TEST(CameraDisplayTest, QualityLevelIsClampedToTheRange) {
  Engine engine;
  Display& d = Display::Of(engine);
  ASSERT_EQ(d.QualityLevelCount(), 6);
  EXPECT_STREQ(Display::QualityLevelName(0), "Very Low");
  EXPECT_STREQ(Display::QualityLevelName(5), "Ultra");
  EXPECT_STREQ(Display::QualityLevelName(6), "");
  struct Case {
    int set, expected;
  } cases[] = {{3, 3}, {99, 5}, {-4, 0}, {5, 5}};
  // The last case must leave the level at 5, because the IncreaseLevel check below starts from the
  // top.
  for (const Case& c : cases) {
    d.SetQualityLevel(c.set);
    EXPECT_EQ(d.QualityLevel(), c.expected) << c.set;
  }
  d.IncreaseLevel();
  EXPECT_EQ(d.QualityLevel(), 5);
  int changes = d.QualityChangeCount();
  // Going from 5 to 0 is the one counted change. The false passed here is what
  // LastChangeAppliesExpensive reports, and the clamped DecreaseLevel must not overwrite it.
  d.SetQualityLevel(0, false);
  d.DecreaseLevel();
  EXPECT_EQ(d.QualityLevel(), 0);
  EXPECT_EQ(d.QualityChangeCount(), changes + 1);  // the clamped step changed nothing
  EXPECT_FALSE(d.LastChangeAppliesExpensive());
}

}  // namespace
