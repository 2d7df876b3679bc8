#include "content/RoadObjects.h"

#include <string>

#include "content/Ambient.h"
#include "content/Characters.h"
#include "content/RoadLayout.h"
#include "content/RoadPlan.h"
#include "content/SceneKit.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/graphics/Trail.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "player/AnimationStates.h"
#include "player/PlayerController.h"
#include "presentation/FaceTowardsCamera.h"
#include "presentation/SignColors.h"
#include "road/Enemy.h"
#include "road/Gate_Set.h"
#include "road/Gates.h"
#include "road/InteratableCharacter.h"
#include "road/NPC.h"
#include "road/NPC_Set.h"
#include "road/Ragdoll.h"
#include "road/SoulVFX.h"

using namespace platform;

namespace Zundral::content {
namespace {

// Numbers of the road objects, in one place.
struct RoadTuning {
  // A gate is nearly as wide as the two gates stand apart (twice Gate_Set's gateXValue of
  // 3.8), so a pair covers the road wherever it is in its slide and the runner passes through
  // one gate or the other, never between them.
  static constexpr float kGateWidth = 7.0f;
  static constexpr float kGateHeight = 3.6f;
  // Half the patrol width: the enemy crosses the road at 4.8 units a second, so it clears the
  // runner's line while the runner walks back after a push.
  static constexpr float kEnemyPatrol = 4.8f;
  static constexpr float kEnemyReach = 1.1f;  // the hit box's width and depth: the body's
  static constexpr float kPartnerFollowTime = 6.0f;
  static constexpr float kPartnerSide = kPartnerSideOffset;
};

constexpr const char* kQuestions[][3] = {
    {"Help a lost soul?", "halo", "horns"},
    {"Share your bread?", "bread", "coin"},
    {"Forgive a rival?", "heart", "fist"},
};

Canvas* WorldCanvas(Engine& e, SceneObject* parent, const std::string& name, Vec3 at) {
  Canvas* c = Canvas::Create(e, name);
  c->worldSpace = true;
  c->Object().SetParent(parent, false);
  c->Object().SetLocalPosition(at);
  return c;
}

TextLabel* WorldLabel(Engine& e, SceneObject* parent, const std::string& name, Vec3 at,
                      const std::string& text, float size, Vec4 color) {
  TextLabel* l = kit::Label(e, parent, name, Vec2(0.5f), Vec2(0), Vec2(size * 9, size * 1.6f), text,
                            size, color);
  l->Object().SetLocalPosition(at);
  return l;
}

// How much of a lit gate's colour its pane lets through: the road ahead shows behind it.
constexpr float kPaneOpacity = 0.4f;

// One gate of a pair. The gate object itself carries the gate's material, which the pair dims,
// on a renderer that draws nothing: it is scaled to twice the pane's height and stands centred
// on the road. Everything that shows hangs under "Frame", which undoes that scale: the
// see-through "Pane" in the gate's colour (which follows the gate's material, scaled by
// kPaneOpacity), the posts and lintel in the gate's colour, and the number on a plate with
// the gate's sign, so the two gates differ without their colours too.
Gates* BuildGate(Engine& e, SceneObject* model, const char* name, bool positive, bool simulation,
                 SceneObject* setRoot) {
  const float w = RoadTuning::kGateWidth, h = RoadTuning::kGateHeight;
  const Vec4 sign = positive ? kGainColor : kLossColor;
  SceneObject* gateObj = kit::Part(e, model, name, kit::Mesh::Cube, Vec3(0), Vec3(w, 2 * h, 0.08f),
                                   Vec4(Vec3(sign), 1));
  gateObj->GetComponent<MeshRenderer>()->SetEnabled(false);
  gateObj->tag = "Gate";
  auto* trigger = gateObj->AddComponent<BoxCollider>();
  trigger->isTrigger = true;
  trigger->size = Vec3(1, 1, 8);  // 0.6 m deep once scaled
  SceneObject* frame = kit::Empty(e, gateObj, "Frame");
  frame->SetLocalScale(Vec3(1 / w, 1 / (2 * h), 1 / 0.08f));
  kit::Part(e, frame, "Pane", kit::Mesh::Cube, Vec3(0, h * 0.5f, 0), Vec3(w - 0.2f, h, 0.06f),
            Vec4(Vec3(glm::mix(sign, Vec4(1), 0.25f)), kPaneOpacity));
  // A bright band along the foot of the pane, where it meets the road.
  kit::Part(e, frame, "Sill", kit::Mesh::Cube, Vec3(0, 0.06f, 0), Vec3(w, 0.12f, 0.5f),
            Vec4(Vec3(glm::mix(sign, Vec4(1), 0.45f)), 1));
  const Vec4 post = Vec4(Vec3(sign) * 0.82f, 1), cap = kit::Rgb(255, 246, 220);
  for (float s : {-1.0f, 1.0f}) {
    kit::Part(e, frame, "Post", kit::Mesh::Cube, Vec3(s * w * 0.5f, h * 0.5f, 0),
              Vec3(0.42f, h, 0.42f), post);
    kit::Part(e, frame, "Cap", kit::Mesh::Sphere, Vec3(s * w * 0.5f, h + 0.12f, 0), Vec3(0.62f),
              cap);
  }
  kit::Part(e, frame, "Lintel", kit::Mesh::Cube, Vec3(0, h, 0), Vec3(w + 0.1f, 0.36f, 0.4f),
            Vec4(Vec3(sign) * 0.62f, 1));
  // The number turns to the camera, so it reads the right way from the front view as well.
  Canvas* canvas =
      WorldCanvas(e, frame, "NumberCanvas", Vec3(0, RoadTuning::kGateHeight + 0.95f, 0));
  canvas->Object().AddComponent<FaceTowardsCamera>();
  SceneObject* bgObj = kit::Empty(e, &canvas->Object(), "Background");
  bgObj->AddComponent<InterfaceGroup>();
  kit::Picture(e, bgObj, "PlateRim", Vec2(0.5f), Vec2(0, -0.07f), Vec2(3.9f, 1.45f),
               Vec4(Vec3(sign) * 0.55f, 0.95f), "rounded")
      ->raycastTarget = false;
  kit::Picture(e, bgObj, "Plate", Vec2(0.5f), Vec2(0), Vec2(3.8f, 1.35f), Vec4(Vec3(sign), 0.95f),
               "rounded")
      ->raycastTarget = false;
  // The sign: an up arrow on a gain, a down arrow on a loss, in a white disc.
  Image* disc = kit::Picture(e, bgObj, "SignDisc", Vec2(0.5f), Vec2(-1.3f, 0), Vec2(0.95f), Vec4(1),
                             "circle");
  disc->raycastTarget = false;
  Image* arrow = kit::Picture(e, &disc->Object(), "Sign", Vec2(0.5f), Vec2(0), Vec2(0.62f),
                              Vec4(Vec3(sign) * 0.85f, 1), "arrow");
  arrow->raycastTarget = false;
  if (!positive) arrow->Object().SetLocalEulerAngles(Vec3(0, 0, 180));
  TextLabel* number =
      WorldLabel(e, bgObj, "Number", Vec3(0.45f, 0, 0), positive ? "+0" : "0", 1.0f, Vec4(1));
  number->Object().GetComponent<RectTransform>()->SetSizeDelta(Vec2(2.6f, 1.3f));
  number->fitWidth = true;

  auto* gate = gateObj->AddComponent<Gates>();
  gate->_isPositive = !positive;  // a false flag prefixes "+"
  gate->gateValue = positive ? 1.0f : -1.0f;
  gate->gateSet = setRoot;
  gate->_gate_Text = number;
  gate->simulationGates = simulation;
  if (simulation) {
    SceneObject* book = kit::Part(
        e, frame, "Book", kit::Mesh::Cube, Vec3(0, RoadTuning::kGateHeight + 1.6f, 0),
        Vec3(0.8f, 1.0f, 0.2f), positive ? kit::Rgb(255, 230, 150) : kit::Rgb(120, 30, 40));
    AddAnimationStates(*book->AddComponent<Animator>());
    book->GetComponent<Animator>()->AddState("Open", 1, false);
    SceneObject* other = kit::Part(e, frame, "OtherBook", kit::Mesh::Cube, Vec3(0, 0.3f, 0.8f),
                                   Vec3(0.6f, 0.15f, 0.45f), kit::Rgb(200, 190, 170));
    SceneObject* fx = kit::Empty(e, frame, "SoulScene", Vec3(0, 1.5f, 0));
    // A few small motes drifting up over the lintel, behind the number plate: the front view
    // looks at the runner's face under the lintel, which they keep clear of.
    SceneObject* motes =
        kit::Empty(e, fx, "SoulStream", Vec3(0, RoadTuning::kGateHeight + 0.6f - 1.5f, 0));
    auto* stream = motes->AddComponent<ParticleEffect>();
    stream->color = positive ? Vec4(0.75f, 0.95f, 1, 0.9f) : Vec4(1, 0.45f, 0.25f, 0.9f);
    stream->rateOverTime = 12;
    stream->startLifetime = 1.4f;
    stream->startSpeed = 0.45f;
    stream->startSize = 0.16f;
    stream->gravityModifier = -0.05f;
    stream->shapeRadius = 1.0f;
    BuildSoulHands(e, fx, positive);
    fx->SetActive(false);
    gate->book = book;
    gate->otherBook = other;
    gate->effect = fx;
    return gate;
  }
  gate->book = nullptr;
  return gate;
}

SceneObject* BuildGateSet(Engine& e, bool simulation) {
  SceneObject* root = e.CreateObject(simulation ? "SimulationGate" : "GatePair");
  auto* set = root->AddComponent<Gate_Set>();
  SceneObject* model = kit::Empty(e, root, "Model");
  Gates* positive = BuildGate(e, model, "PositiveGate", true, simulation, root);
  Gates* negative = BuildGate(e, model, "NegativeGate", false, simulation, root);
  set->_model = model;
  set->_positiveGate = &positive->Object();
  set->_negativeGate = &negative->Object();
  set->_positiveGateBg = positive->Object().Find("Background")->GetComponent<InterfaceGroup>();
  set->_negativeGateBg = negative->Object().Find("Background")->GetComponent<InterfaceGroup>();
  set->_positivePane = &positive->Object().Find("Pane")->GetComponent<MeshRenderer>()->material();
  set->_negativePane = &negative->Object().Find("Pane")->GetComponent<MeshRenderer>()->material();
  set->paneOpacity = kPaneOpacity;
  SceneObject* positiveFrame = positive->Object().Find("Frame");
  SceneObject* negativeFrame = negative->Object().Find("Frame");
  Canvas* canvas =
      WorldCanvas(e, root, "QuestionCanvas", Vec3(0, RoadTuning::kGateHeight + 2.5f, 0));
  canvas->Object().AddComponent<FaceTowardsCamera>();
  kit::Picture(e, &canvas->Object(), "QuestionPlate", Vec2(0.5f), Vec2(0), Vec2(5.6f, 0.85f),
               kit::Rgb(22, 26, 52, 0.75f), "rounded")
      ->raycastTarget = false;
  set->_questionText =
      WorldLabel(e, &canvas->Object(), "Question", Vec3(0), "", 0.5f, kit::Rgb(255, 240, 200));
  set->_questionText->glyphSet = SoulQuestionGlyphs();
  for (const auto& q : kQuestions) {
    ObjectSet objects;
    SceneObject* gain =
        kit::Part(e, positiveFrame, q[1], kit::Mesh::Sphere,
                  Vec3(0, RoadTuning::kGateHeight + 1.3f, 0), Vec3(0.5f), kit::Rgb(255, 230, 120));
    SceneObject* lose =
        kit::Part(e, negativeFrame, q[2], kit::Mesh::Cube,
                  Vec3(0, RoadTuning::kGateHeight + 1.3f, 0), Vec3(0.45f), kit::Rgb(90, 20, 30));
    gain->SetActive(false);
    lose->SetActive(false);
    objects.gainObj = gain;
    objects.loseObj = lose;
    objects.objectSetQuestion = q[0];
    set->_objectSet.push_back(objects);
  }
  return root;
}

}  // namespace

const std::string& SoulQuestionGlyphs() {
  static const std::string glyphs = [] {
    std::string all;
    for (const auto& q : kQuestions) all += q[0];
    return all;
  }();
  return glyphs;
}

const Template& GatePairTemplate(bool simulation) {
  static const Template plain = [](Engine& e) { return BuildGateSet(e, false); };
  static const Template simulated = [](Engine& e) { return BuildGateSet(e, true); };
  return simulation ? simulated : plain;
}

const Template& EnemyTemplate() {
  static const Template enemyTemplate = [](Engine& e) {
    SceneObject* root = e.CreateObject("Enemy");
    auto* enemy = root->AddComponent<Enemy>();
    enemy->_XLimit = RoadTuning::kEnemyPatrol;
    const CharacterLook heaven = EnemyLook(false), hell = EnemyLook(true);
    int i = 0;
    for (const CharacterLook* look : {&heaven, &hell}) {
      SceneObject* model = BuildCharacter(e, root, i == 0 ? "Guardian" : "Demon", *look);
      model->SetActive(false);
      enemy->_models.emplace_back(model);
      ++i;
    }
    // One box for either model, shown with the chosen one; it follows the model's walk.
    SceneObject* hitBox = kit::Empty(e, root, "HitBox");
    hitBox->tag = "ObstaclePlayer";
    auto* c = hitBox->AddComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = Vec3(RoadTuning::kEnemyReach, 2.2f, RoadTuning::kEnemyReach);
    c->center = Vec3(0, 1.1f, 0);
    hitBox->SetActive(false);
    enemy->_hitBox = hitBox;
    return root;
  };
  return enemyTemplate;
}

const Template& PartnerTemplate() {
  static const Template partnerTemplate = [](Engine& e) {
    SceneObject* root = e.CreateObject("Partner");
    root->tag = "Interactable";
    auto* partner = root->AddComponent<InteratableCharacter>();
    // The meeting box reaches from beside the partner across the road's centre line, where the
    // player walks, so every runner passing the partner meets it.
    auto* meet = root->AddComponent<BoxCollider>();
    meet->isTrigger = true;
    const float meetWidth =
        RoadTuning::kPartnerSide + 2;  // from 1 m beside it to 3 m past the line
    meet->size = Vec3(meetWidth, 3, 5);
    meet->center = Vec3(-1 - meetWidth * 0.5f, 1.5f, 0);
    // Passing this a little further on lets a partner that did not join leave.
    SceneObject* gone =
        kit::Empty(e, root, "DestroyTrigger", Vec3(-RoadTuning::kPartnerSide, 0, 16));
    gone->tag = "InteractableDestroy";
    auto* goneBox = gone->AddComponent<BoxCollider>();
    goneBox->isTrigger = true;
    goneBox->size = Vec3(14, 3, 2);
    goneBox->center = Vec3(0, 1.5f, 0);

    SceneObject* holder = kit::Empty(e, root, "CharacterHolder");
    auto* animator = holder->AddComponent<Animator>();
    AddAnimationStates(*animator);
    partner->_animator = animator;
    for (int v = 0; v < 3; ++v) {
      SceneObject* model = BuildCharacter(e, holder, "Variant" + std::to_string(v), PartnerLook(v),
                                          /*animated=*/false);
      model->SetActive(false);
      partner->_characters.emplace_back(model);
    }
    SceneObject* marker = kit::Empty(e, root, "Marker", Vec3(0, 0.1f, 0));
    auto* ring = marker->AddComponent<ParticleEffect>();
    ring->color = Vec4(1, 0.6f, 0.85f, 1);
    ring->rateOverTime = 12;
    ring->shapeRadius = 1;
    partner->_effect = marker;
    SceneObject* hearts = kit::Empty(e, holder, "Hearts", Vec3(0, 2, 0));
    auto* h = hearts->AddComponent<ParticleEffect>();
    h->color = Vec4(1, 0.3f, 0.5f, 1);
    h->rateOverTime = 30;
    hearts->SetActive(false);
    partner->_heartEffect = hearts;

    Canvas* canvas = WorldCanvas(e, root, "PartnerCanvas", Vec3(0, 2.7f, 0));
    canvas->Object().AddComponent<FaceTowardsCamera>();
    kit::Picture(e, &canvas->Object(), "LevelPlate", Vec2(0.5f), Vec2(0), Vec2(2.2f, 0.7f),
                 kit::Rgb(120, 40, 110, 0.85f), "rounded")
        ->raycastTarget = false;
    partner->_characterLevel_Text =
        WorldLabel(e, &canvas->Object(), "LevelText", Vec3(0), "LEVEL 4", 0.5f, Vec4(1));
    SceneObject* timer = kit::Empty(e, &canvas->Object(), "Timer", Vec3(0, 0.8f, 0));
    Image* dial = kit::Picture(e, timer, "Dial", Vec2(0.5f), Vec2(0), Vec2(0.8f, 0.8f),
                               kit::Rgb(255, 120, 180), "circle");
    dial->fillMethod = Image::FillMethod::Radial360;
    dial->raycastTarget = false;
    timer->SetActive(false);
    partner->_timerObj = timer;
    partner->_timerImg = dial;
    partner->_time = RoadTuning::kPartnerFollowTime;
    return root;
  };
  return partnerTemplate;
}

namespace {
const char* const kBones[] = {"Body", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"};
}  // namespace

const Template& BystanderRagdoll() {
  // Built in the shape of a horned bystander, whose parts are a superset of every bystander's;
  // at a death it takes that bystander's sizes and colours and hides what it has not.
  static const Template ragdoll = [](Engine& en) {
    SceneObject* body = en.CreateObject("Ragdoll");
    auto* rag = body->AddComponent<Ragdoll>();
    // One loose body per bone, built like the standing model's parts so the pose carries over.
    SceneObject* shape =
        BuildCharacter(en, body, "Shape", BystanderLook(0, true), /*animated=*/false);
    for (const char* bone : kBones) {
      SceneObject* part = shape->Find(bone);
      // Heavy enough that the push of 150 throws it ahead of the runner, not off the map.
      auto* rb = part->AddComponent<Rigidbody>();
      rb->mass = 10;
      auto* c = part->AddComponent<SphereCollider>();
      c->radius = 0.15f;
      rag->_bones.emplace_back(part);
    }
    return body;
  };
  return ragdoll;
}

const Template& BystanderSoul(bool hellSide) {
  auto build = [](bool hell) {
    return [hell](Engine& en) {
      SceneObject* soul = en.CreateObject("Soul");
      kit::Part(en, soul, "Glow", kit::Mesh::Sphere, Vec3(0), Vec3(0.35f),
                hell ? kit::Rgb(255, 120, 80) : kit::Rgb(200, 240, 255));
      auto* trail = soul->AddComponent<Trail>();
      trail->time = 0.5f;
      trail->startWidth = 0.4f;
      trail->color = hell ? Vec4(1, 0.5f, 0.3f, 1) : Vec4(0.8f, 0.95f, 1, 1);
      auto* vfx = soul->AddComponent<SoulVFX>();
      vfx->trail = trail;
      return soul;
    };
  };
  static const Template heaven = build(false), hell = build(true);
  return hellSide ? hell : heaven;
}

SceneObject* BuildBystander(Engine& e, SceneObject* row, int variant, bool hellSide) {
  SceneObject* root = kit::Empty(e, row, "Bystander");
  auto* npc = root->AddComponent<NPC>();
  auto* touch = root->AddComponent<BoxCollider>();
  touch->isTrigger = true;
  touch->size = Vec3(1.0f, 2.0f, 1.0f);
  touch->center = Vec3(0, 1, 0);
  SceneObject* model = BuildCharacter(e, root, "Model", BystanderLook(variant, hellSide));
  npc->npcModel = model;
  for (const char* bone : kBones) npc->_bones.emplace_back(model->Find(bone));
  npc->ragdoll = &BystanderRagdoll();
  npc->soulVFX = &BystanderSoul(hellSide);
  return root;
}

void BuildRoadSets(Engine& e, PlayerController& player) {
  player._gateObj = GatePairTemplate(false);
  player._simulationgateObj = GatePairTemplate(true);
  player._enemyObj = EnemyTemplate();
  player._interactableObj = PartnerTemplate();

  // Lay-out points are children of a root at the origin, so their local placement is the world
  // placement of the copies.
  SceneObject* points = e.CreateObject("SpawnPoints");
  RoadPlan first = PlanForLevel(1);
  player.spawnPointsHeaven = AuthorLayouts(e, points, first.heaven, false);
  player.spawnPointsHell = AuthorLayouts(e, points, first.hell, true);
  player.soulCollectionPower = first.soulPower;

  // Reset points at the far ends of the turns: crossing to the hell side lays heaven out
  // afresh, and crossing back lays out hell.
  auto reset = [&](const char* tag, float z) {
    SceneObject* r = kit::Empty(e, points, tag, Vec3(RoadShape::kSideX, 0, z));
    r->tag = tag;
    auto* box = r->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(1, 4, RoadShape::kWidth + 6);
    box->center = Vec3(0, 2, 0);
  };
  const float radius = (RoadShape::kHellX - RoadShape::kHeavenX) * 0.5f;
  reset("ResetPointHeaven", RoadShape::kLength + radius);
  reset("ResetPoint", -radius);
}

}  // namespace Zundral::content
