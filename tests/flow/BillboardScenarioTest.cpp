// The labels that turn to the camera, in the real game scene: every one the camera shows faces
// the camera while a full band walks the busy road, whatever was skipped while out of view.
#include <cmath>

#include "content/PlayerRig.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/InterfaceGroup.h"
#include "presentation/FaceTowardsCamera.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

class BillboardScenarioTest : public PlayedScene {};

TEST_F(BillboardScenarioTest, EveryShownBillboardFacesTheCamera) {
  StoreString("PlayerFollowers", "10,10,10,10,10,10,10,10,10,10,");
  StoreInt("LevelIndex", 7);
  Start();
  Hold();
  int checked = 0;
  for (int sample = 0; sample < 8; ++sample) {
    Run(1.5f);
    Camera* camera = Camera::Main(E());
    ASSERT_NE(camera, nullptr);
    // Billboards turn in Update, the camera moves later in the frame: they face where it was
    // (and a walking follower may step after its label turned): a degree at a walk of 10
    // units a second, more in step with the walk.
    const float kLag = content::PlayerTuning::kWalkSpeed / 10;
    const Vec3 eye = camera->Object().Position();
    Frames(1);
    for (FaceTowardsCamera* face : All<FaceTowardsCamera>()) {
      SceneObject& o = face->Object();
      if (face->_rootTransform || !o.ActiveInHierarchy()) continue;
      auto* group = o.GetComponent<InterfaceGroup>();
      if (group && group->alpha <= 0) continue;
      const Vec3 pixel = camera->WorldToScreenPoint(o.Position());
      if (pixel.z <= 0 || pixel.x < 0 || pixel.y < 0 || pixel.x > options.screenWidth ||
          pixel.y > options.screenHeight)
        continue;
      const Vec3 sight = glm::normalize(o.Position() - eye);
      EXPECT_GT(glm::dot(o.Forward(), sight), std::cos(glm::radians(kLag)))
          << o.name << " under " << (o.Parent() ? o.Parent()->name : "") << " at sample " << sample;
      ++checked;
    }
  }
  EXPECT_GT(checked, 40);  // the gates' numbers, the partners' and the player's labels
}

}  // namespace
}  // namespace scene
