#include "content/GameScene.h"

#include "content/Ambient.h"
#include "content/Hud.h"
#include "content/LevelTemplates.h"
#include "content/PlayerRig.h"
#include "content/RoadLayout.h"
#include "content/RoadObjects.h"
#include "content/RoadPlan.h"
#include "content/SceneKit.h"
#include "content/SoundBank.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/Light.h"
#include "engine/motion/SplinePath.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/services/SceneManager.h"
#include "flow/GameManager.h"
#include "flow/LevelLap.h"
#include "player/PlayerController.h"
#include "presentation/BackButtonSettings.h"
#include "presentation/CameraFollow.h"
#include "presentation/SideMusic.h"
#include "presentation/SideSky.h"
#include "presentation/SoundSwitch.h"
#include "quality/DynamicGraphicsQuality.h"

using namespace platform;

namespace Zundral::content {
namespace {

void BuildLights(Engine& e, PlayerController& player) {
  SceneObject* sun = kit::Empty(e, nullptr, "MainLight");
  sun->SetLocalEulerAngles(Vec3(50, -30, 0));
  auto* main = sun->AddComponent<Light>();
  main->type = Light::Type::Directional;
  main->color = Vec3(1.0f, 0.97f, 0.9f);
  main->intensity = 1.1f;
  SceneObject* glow =
      kit::Empty(e, player.Object().Find("Effects"), "BackgroundLight", Vec3(0, 4, -3));
  auto* back = glow->AddComponent<Light>();
  back->type = Light::Type::Point;
  back->color = Vec3(0.7f, 0.8f, 1.0f);
  back->intensity = 1.5f;
  back->range = 20;
  back->SetEnabled(false);
  player.mainLight = main;
  player.backGroundLight = back;
  // During soul and merge scenes the main light leaves the world dark but for the characters.
  player.lightMask = -1;
  player.effectMask = 1 << 0;
  // The sky and fog of the side the camera is on.
  if (SceneObject* camera = player.cameraFollow->Object().Find("Main Camera"))
    camera->AddComponent<SideSky>();
}

// A rock across the heaven road a little ahead of the start line, and the trigger just before it
// where the runner reaches it and clears it away. Every lay-out puts it back.
void BuildRock(Engine& e, PlayerController& player) {
  constexpr float kRockZ = 24;  // before the first object a lay-out or a level puts on the road
  player._rock =
      kit::Part(e, nullptr, "Rock", kit::Mesh::Sphere, Vec3(StraightX(kRockZ, false), 0.6f, kRockZ),
                Vec3(2.2f, 1.4f, 1.8f), kit::Rgb(150, 140, 130));
  SceneObject* reach =
      kit::Empty(e, nullptr, "RockTrigger", Vec3(StraightX(kRockZ - 2, false), 0, kRockZ - 2));
  reach->tag = "Rock";
  auto* box = reach->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = Vec3(RoadShape::kWidth + 2, 3, 1);
  box->center = Vec3(0, 1.5f, 0);
}

// The road is the same on every level and nothing in play changes it (a path, tiles, ground and
// scenery): it is built with the run's first scene and kept across loads, so that a level change
// neither destroys nor builds it again.
SplinePath* KeptRoad(Engine& e) {
  for (const auto& o : e.Objects())
    if (o && o->keepAcrossLoads && !o->Parent() && o->name == kRoadName)
      if (auto* path = o->GetComponent<SplinePath>()) return path;
  SplinePath* road = BuildRoad(e);
  road->Object().keepAcrossLoads = true;
  return road;
}

}  // namespace

void BuildGameScene(Engine& e, const GameSceneSettings& settings) {
  SplinePath* road = KeptRoad(e);
  PlayerController* player = BuildPlayer(e, *road);
  BuildLights(e, *player);
  BuildRoadSets(e, *player);

  SceneObject* managerObj = e.CreateObject("GameManager");
  auto* gm = managerObj->AddComponent<GameManager>();
  gm->_maxLevels = kLevelTemplates;
  gm->_testLevel = settings.testLevel;
  gm->creative = settings.creative;
  gm->levelBonus = 50;
  managerObj->AddComponent<BackButtonSettings>();
  managerObj->AddComponent<LevelLap>();
  managerObj->AddComponent<SoundSwitch>();
  managerObj->AddComponent<SideMusic>();
  // The renderer has a preset for every level, down to Very Low: adapt over all of them.
  auto* quality = managerObj->AddComponent<DynamicGraphicsQuality>();
  quality->_minimumQuality = 0;
  quality->_maximumQuality = Display::kQualityLevelCount - 1;
  quality->_initImmediately = !settings.holdQuality;
  BuildHud(e, *gm, *player);
  BuildAmbient(e, *gm, *player);
  BuildLoader(e);

  BuildRock(e, *player);
}

void RegisterGame(Engine& e, const GameSceneSettings& settings) {
  RegisterLevelTemplates(e);
  LoadGameSounds(e);
  SceneManager::Of(e).RegisterScene(
      kGameSceneIndex, "Game", [settings](Engine& engine) { BuildGameScene(engine, settings); });
}

}  // namespace Zundral::content
