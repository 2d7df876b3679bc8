#include "content/PlayerRig.h"

#include <memory>
#include <string>

#include "content/Characters.h"
#include "content/SceneKit.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/motion/PathFollower.h"
#include "engine/motion/SplinePath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/TextLabel.h"
#include "followers/PlayerFollower.h"
#include "player/PlayerController.h"
#include "presentation/CameraFollow.h"
#include "presentation/FaceTowardsCamera.h"

using namespace platform;

namespace Zundral::content {
namespace {

std::shared_ptr<PlayerUpgrades> GainTable(float first, float step) {
  auto table = std::make_shared<PlayerUpgrades>();
  for (int i = 0; i < PlayerTuning::kStages; ++i)
    table->playerUpgradeInfo.push_back({first + step * static_cast<float>(i), Vec3(0)});
  return table;
}

// An emitter on its own object. Without `emitWhenShown` it stays off until an outcome switches
// its emission on; with it, it plays as soon as its object is shown.
ParticleEffect* Sparkles(Engine& e, SceneObject* parent, const std::string& name, Vec3 at,
                         Vec4 color, float rate, bool emitWhenShown = false) {
  SceneObject* o = kit::Empty(e, parent, name, at);
  auto* p = o->AddComponent<ParticleEffect>();
  p->color = color;
  p->rateOverTime = rate;
  p->startLifetime = 0.8f;
  p->startSpeed = 3;
  p->startSize = 0.35f;
  p->shapeRadius = 0.8f;
  p->playOnAwake = emitWhenShown;
  if (!emitWhenShown) p->SetEmission(false);
  return p;
}

// A label in a world-space canvas, which measures in world units: font sizes are metres.
TextLabel* FloatingLabel(Engine& e, SceneObject* parent, const std::string& name, Vec3 at,
                         const std::string& text, float fontSize, Vec4 color) {
  TextLabel* label = kit::Label(e, parent, name, Vec2(0.5f), Vec2(0),
                                Vec2(fontSize * 9, fontSize * 1.6f), text, fontSize, color);
  label->Object().SetLocalPosition(at);
  return label;
}

// A dark rim round a light text over the scene, so that it reads on the cream road too.
void OutlineOverScene(TextLabel& label) {
  label.outlineWidth = label.fontSize * 0.08f;
  label.outlineColor = kit::Rgb(60, 30, 0, 0.9f);
}

}  // namespace

const Template& FollowerTemplate() {
  static const Template followerTemplate = [](Engine& e) {
    SceneObject* root = e.CreateObject("Follower");
    auto* follower = root->AddComponent<PlayerFollower>();
    follower->followerUpgrades = GainTable(3, 3);
    for (int stage = 1; stage <= PlayerTuning::kStages; ++stage) {
      SceneObject* model =
          BuildCharacter(e, root, "Stage" + std::to_string(stage), FollowerLook(stage));
      model->SetActive(false);
      follower->_animators.emplace_back(model->GetComponent<Animator>());
      follower->_soulPanelPos.push_back(1.8f + 0.1f * static_cast<float>(stage));
    }
    // The income text floats over the follower in a small world-space canvas.
    Canvas* canvas = Canvas::Create(e, "IncomeCanvas");
    canvas->Object().SetParent(root, false);
    canvas->worldSpace = true;
    canvas->Object().SetLocalPosition(Vec3(0, 0, 0));
    SceneObject* panel = kit::Empty(e, &canvas->Object(), "TextPanel", Vec3(0, 2, 0));
    follower->_textPanel = panel->AddComponent<InterfaceGroup>();
    follower->_soulGainText =
        FloatingLabel(e, panel, "Income", Vec3(0), "", 0.45f, kit::Rgb(255, 225, 80));
    OutlineOverScene(*follower->_soulGainText);
    panel->AddComponent<FaceTowardsCamera>();
    return root;
  };
  return followerTemplate;
}

namespace {

// The root: walks the road, stands in the triggers as a kinematic body, and carries the
// controller with its speeds and gain table.
PlayerController* PlayerBody(Engine& e, SplinePath& road) {
  SceneObject* root = e.CreateObject("Player");
  root->tag = "Player";
  root->SetPosition(PlayerTuning::kStart);
  auto* follower = root->AddComponent<PathFollower>();
  follower->path = &road;
  auto* collider = root->AddComponent<BoxCollider>();
  collider->size = Vec3(1.4f, 2.2f, 1.4f);
  collider->center = Vec3(0, 1.1f, 0);
  auto* body = root->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;

  auto* player = root->AddComponent<PlayerController>();
  player->_pathFollower = follower;
  player->_defaultSpeed = PlayerTuning::kWalkSpeed;
  player->_knockBackSpeed = PlayerTuning::kKnockBackSpeed;
  player->_canMove = true;
  player->soulCollectionPower = 1;
  player->_playerUpgrades = GainTable(10, 5);
  return player;
}

// One model a stage, all hidden until the controller shows its level's, each with an anchor
// over its head.
void StageModels(Engine& e, SceneObject* root, PlayerController* player) {
  SceneObject* rotate = kit::Empty(e, root, "RotateObject");
  SceneObject* stageParent = kit::Empty(e, rotate, "StageParent");
  player->_rotateObject = rotate;
  player->_soulSceneTurn = PlayerTuning::kSoulSceneTurn;
  player->_playerStageParent = stageParent;
  SceneObject* anchors = kit::Empty(e, root, "Anchors");
  for (int level = 1; level <= PlayerTuning::kStages; ++level) {
    CharacterLook look = PlayerLook(level);
    SceneObject* model = BuildCharacter(e, stageParent, "Stage" + std::to_string(level), look);
    model->SetActive(false);
    player->_playerStageModels.emplace_back(model);
    player->_animators.emplace_back(model->GetComponent<Animator>());
    player->parentObj.emplace_back(
        kit::Empty(e, anchors, "Anchor" + std::to_string(level), Vec3(0, look.height + 0.9f, 0)));
  }
}

// Follower slots: rows of three behind the player; and the points merges, partners and the
// soul effects start from.
void FollowerPoints(Engine& e, SceneObject* root, PlayerController* player) {
  SceneObject* slots = kit::Empty(e, root, "FollowerPoints");
  for (int i = 0; i < PlayerTuning::kFollowerSlots; ++i) {
    float x = (static_cast<float>(i % 3) - 1) * 1.7f;
    float z = -2.6f - 1.7f * static_cast<float>(i / 3);
    player->_followerPoints.emplace_back(
        kit::Empty(e, slots, "Slot" + std::to_string(i), Vec3(x, 0, z)));
  }
  player->_followersPrefab = FollowerTemplate();
  player->mergePoint = kit::Empty(e, root, "MergePoint", Vec3(0, 0, -1.8f));
  player->partnerPoint = kit::Empty(e, root, "PartnerPoint", Vec3(1.6f, 0, 0.3f));
  player->vfxPoint = kit::Empty(e, root, "SoulPoint", Vec3(0, 2.6f, 0));
}

// Effects, all off until an event shows them. An effect shows only when its emitter's object
// is active in the hierarchy, so each emitter the outcomes switch on hangs straight from the
// always active "Effects" object, or under the very object they activate.
void OutcomeEffects(Engine& e, SceneObject* root, PlayerController* player) {
  SceneObject* effects = kit::Empty(e, root, "Effects");
  SceneObject* transformFx = kit::Empty(e, effects, "TransformationEffect", Vec3(0, 1, 0));
  Sparkles(e, transformFx, "TransformationBurst", Vec3(0), kit::Rgb(255, 240, 150), 60, true);
  transformFx->SetActive(false);
  player->_transformationEffect = transformFx;
  ParticleEffect* gain =
      Sparkles(e, effects, "GainSparkle", Vec3(0, 1, 0), kit::Rgb(140, 220, 255), 80);
  gain->Object().SetActive(false);
  player->_gainEffect.emplace_back(gain);
  // Copied for each gain gate, and the copy shown: the original is never shown itself.
  SceneObject* gainCopy = kit::Empty(e, effects, "GateGainEffect", Vec3(0, 1, 0));
  Sparkles(e, gainCopy, "GateGainRing", Vec3(0), kit::Rgb(255, 250, 210), 40, true);
  gainCopy->SetActive(false);
  player->_gateCollsitionGainEffect = gainCopy;
  SceneObject* lose = kit::Empty(e, effects, "GateLoseEffect", Vec3(0, 1, 0));
  Sparkles(e, lose, "GateLoseSmoke", Vec3(0), kit::Rgb(90, 20, 20), 60);
  lose->SetActive(false);
  player->_gateCollsitionLoseEffect = lose;
  SceneObject* merge = kit::Empty(e, effects, "MergeEffect", Vec3(0, 1, -1.8f));
  Sparkles(e, merge, "MergeFlash", Vec3(0), kit::Rgb(255, 255, 255), 90, true);
  merge->SetActive(false);
  player->mergeEffect = merge;
  for (float side : {-1.0f, 1.0f}) {
    PlayerController::PlayerEffects rays;
    // Small and few, low at the runner's sides and rising, so the face stays clear.
    ParticleEffect* ray =
        Sparkles(e, effects, "SoulLoseRay", Vec3(side * 1.1f, 0.5f, 0), kit::Rgb(220, 50, 40), 14);
    ray->startLifetime = 1;
    ray->startSpeed = 0.5f;
    ray->startSize = 0.14f;
    ray->shapeRadius = 0.3f;
    ray->gravityModifier = -0.3f;
    ray->Object().SetActive(false);
    rays.rays.emplace_back(ray);
    player->_soulLoseEffect.push_back(std::move(rays));
  }
}

// The player's own labels over its head.
void PlayerLabels(Engine& e, SceneObject* root, PlayerController* player) {
  Canvas* canvas = Canvas::Create(e, "PlayerCanvas");
  canvas->worldSpace = true;
  canvas->Object().SetParent(root, false);
  player->_playerCanvas = &canvas->Object();
  SceneObject* labels = kit::Empty(e, &canvas->Object(), "Labels");
  labels->AddComponent<FaceTowardsCamera>();
  // A dark backing (drawn first, under the text) keeps the label readable on the bright road.
  Image* backing = kit::Picture(e, labels, "LevelBacking", Vec2(0.5f), Vec2(0), Vec2(2.0f, 0.62f),
                                kit::Rgb(20, 30, 60, 0.55f), "rounded");
  backing->raycastTarget = false;
  backing->Object().SetLocalPosition(Vec3(0, 0.3f, 0));
  player->_playerLevelText = FloatingLabel(e, labels, "LevelText", Vec3(0, 0.3f, 0), "Level 1",
                                           0.42f, kit::Rgb(255, 255, 255));
  // The soul gain text fades and floats on its own group, from its resting height.
  player->_playerSoulGainText =
      FloatingLabel(e, labels, "SoulGainText", Vec3(0, 0.9f, 0), "", 0.6f, kit::Rgb(255, 230, 90));
  OutlineOverScene(*player->_playerSoulGainText);
  player->_playerSoulGainText->Object().AddComponent<InterfaceGroup>()->alpha = 0;
}

// The camera rig rides on the player and turns with it, so the view stays behind the runner
// on every bend; the three views are placements the camera moves between, framed for the
// screen's shape.
void CameraRig(Engine& e, SceneObject* root, PlayerController* player) {
  SceneObject* rig = kit::Empty(e, root, "CameraRig");
  auto* follow = rig->AddComponent<CameraFollow>();
  follow->follow = false;
  auto* framing = rig->AddComponent<CameraFraming>();
  auto view = [&](const char* name, ViewShape tall, ViewShape wide) {
    SceneObject* v = kit::Empty(e, rig, name);
    framing->views.push_back({v, tall, wide});
    return v;
  };
  follow->longCameraView =
      view("LongView", PlayerTuning::kLongViewTall, PlayerTuning::kLongViewWide);
  follow->closeCameraView =
      view("CloseView", PlayerTuning::kCloseViewTall, PlayerTuning::kCloseViewWide);
  follow->frontCameraView =
      view("FrontView", PlayerTuning::kFrontViewTall, PlayerTuning::kFrontViewWide);
  framing->Fit(Display::Of(e).Aspect());
  follow->followTarget = root;
  player->cameraFollow = follow;
  SceneObject* camObj = kit::Empty(e, rig, "Main Camera");
  camObj->tag = "MainCamera";
  camObj->SetLocalPosition(follow->closeCameraView->LocalPosition());
  camObj->SetLocalRotation(follow->closeCameraView->LocalRotation());
  framing->camera = camObj;
  auto* cam = camObj->AddComponent<Camera>();
  cam->fieldOfView = PlayerTuning::kCameraFov;
  cam->backgroundColor = kit::Rgb(150, 200, 250);
}

}  // namespace

PlayerController* BuildPlayer(Engine& e, SplinePath& road) {
  // The steps keep this order: it is the order the objects are made and woken in.
  PlayerController* player = PlayerBody(e, road);
  SceneObject* root = &player->Object();
  StageModels(e, root, player);
  FollowerPoints(e, root, player);
  OutcomeEffects(e, root, player);
  PlayerLabels(e, root, player);
  CameraRig(e, root, player);
  return player;
}

}  // namespace Zundral::content
