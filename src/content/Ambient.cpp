#include "content/Ambient.h"

#include <string>
#include <vector>

#include "content/Characters.h"
#include "content/RoadLayout.h"
#include "content/SceneKit.h"
#include "economy/CurrencyManager.h"
#include "economy/Move3DObjectToUI.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/graphics/Trail.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "flow/GameManager.h"
#include "player/PlayerController.h"
#include "presentation/CharacterIK.h"
#include "presentation/GrayScalePost.h"
#include "presentation/InfinityPattern.h"
#include "presentation/SoulHand.h"
#include "presentation/SpriteAnimator.h"
#include "presentation/VFXWaterPipe.h"

using namespace platform;

namespace Zundral::content {
namespace {

// Numbers of the ambient effects, in one place.
struct AmbientTuning {
  // Wisps over the heaven side, embers over the hell side: along each straight, alternating
  // sides, this far from the road's centre line (clear of the gates' sweep).
  static constexpr float kFirstZ = 20, kEveryZ = 80, kSideOffset = 14;
  // Motes and embers around the runner: spawned in a ball this far ahead of it and this high,
  // as many a second as a slow drift keeps about a hundred in the air.
  static constexpr float kCloudAhead = 12, kCloudRadius = 9;
  // The fountain on the outer side of the heaven road; the pipe wanders within its basin.
  static constexpr float kFountainZ = 26, kFountainSide = -10.5f, kBasin = 8;
  static constexpr float kWaterHeight = 0.4f, kPipeHeight = 1.9f;
  // The angels' row on the inner side of each straight, and its spacing.
  static constexpr float kRowZ = 40, kRowSide = 9.5f, kRowGap = 1.3f;
  static constexpr int kRowLength = 3;
  // The coin icon's shine: frames per second and the pause between passes.
  static constexpr float kShineFps = 14, kShinePause = 2.5f;
};

// Switches a component on while its own object is shown and off while it is hidden: the
// scene's way of letting an effect go with a screen.
class EnableWhileShown : public Component {
 public:
  Ref<Component> target;
  void OnEnable() override {
    if (Component* c = target.Get()) c->SetEnabled(true);
  }
  void OnDisable() override {
    if (Component* c = target.Get()) c->SetEnabled(false);
  }
};

// Drawn unlit and brighter than its colour, so that the part reads as a light of its own, also
// while the soul scenes dim the world.
SceneObject* Glowing(SceneObject* o, float emission = 0.4f) {
  Material& m = o->GetComponent<MeshRenderer>()->material();
  m.shader = "Unlit/Color";
  m.SetFloat("_Emission", emission);
  return o;
}

// A hand about 0.7 units tall, palm towards -Z; `curl` folds the fingers forward from the top
// of the palm (0 open, 1 a fist), except the index finger when `pointing`.
SceneObject* HandModel(Engine& e, SceneObject* parent, const std::string& name, Vec4 color,
                       float curl, bool pointing) {
  SceneObject* hand = kit::Empty(e, parent, name);
  Glowing(kit::Part(e, hand, "Palm", kit::Mesh::Cube, Vec3(0), Vec3(0.36f, 0.34f, 0.12f), color));
  for (int f = 0; f < 4; ++f) {
    float length = f == 0 || f == 3 ? 0.22f : 0.27f;
    Vec3 fold(-95 * (f == 0 && pointing ? 0 : curl), 0, 0);
    Vec3 along = EulerToQuat(fold) * kUp;  // from the knuckle to the tip
    Vec3 knuckle(-0.135f + 0.09f * static_cast<float>(f), 0.17f, 0);
    Glowing(kit::Part(e, hand, "Finger", kit::Mesh::Capsule, knuckle + along * (length * 0.5f),
                      Vec3(0.075f, length * 0.5f, 0.075f), color, fold));
  }
  Glowing(kit::Part(e, hand, "Thumb", kit::Mesh::Capsule, Vec3(-0.22f, -0.02f, -0.02f),
                    Vec3(0.075f, 0.11f, 0.075f), color, Vec3(0, 0, -40 + 30 * curl)));
  hand->SetActive(false);  // SoulHand shows one variant at a time
  return hand;
}

// A spark that traces a figure-eight around `at` and leaves a fading trail.
void FigureEight(Engine& e, SceneObject* parent, const char* name, Vec3 at, Vec4 color, float size,
                 float speed, float width, float height) {
  SceneObject* centre = kit::Empty(e, parent, name, at);
  SceneObject* spark =
      Glowing(kit::Part(e, centre, "Spark", kit::Mesh::Sphere, Vec3(0), Vec3(size), color), 0.8f);
  auto* trail = spark->AddComponent<Trail>();
  trail->time = 0.7f;
  trail->startWidth = size * 0.8f;
  trail->color = Vec4(Vec3(color), 0.75f);
  auto* figure = spark->AddComponent<InfinityPattern>();
  figure->_speed = speed;
  figure->_xScale = width;
  figure->_yScale = height;
  figure->_trail = trail;
}

// Centres of the figure-eights: wisps on the heaven side (even entries), embers on the hell side.
std::vector<Vec3> FigureEightCentres() {
  std::vector<Vec3> out;
  int i = 0;
  for (float z = AmbientTuning::kFirstZ; z < RoadShape::kLength - 30; z += AmbientTuning::kEveryZ) {
    float side = i % 2 ? 1.0f : -1.0f;
    float lift = static_cast<float>(i++ % 3) * 0.6f;
    out.emplace_back(StraightX(z, false) + side * AmbientTuning::kSideOffset, 2.6f + lift, z);
    float hz = RoadShape::kLength - z;
    out.emplace_back(StraightX(hz, true) - side * AmbientTuning::kSideOffset, 1.6f + lift, hz);
  }
  return out;
}

void WispsAndEmbers(Engine& e) {
  SceneObject* root = kit::Empty(e, nullptr, "FigureEights");
  std::vector<Vec3> centres = FigureEightCentres();
  for (size_t i = 0; i < centres.size(); ++i) {
    if (i % 2 == 0)
      FigureEight(e, root, "Wisp", centres[i], kit::Rgb(255, 236, 170), 0.34f, 3.2f, 2.2f, 0.9f);
    else
      FigureEight(e, root, "Ember", centres[i], kit::Rgb(255, 120, 30), 0.2f, 6, 1.4f, 0.6f);
  }
}

// Switches the motes on while the runner is on the heaven side and the embers on the hell side.
class SideParticles : public Component {
 public:
  Ref<ParticleEffect> heaven, hell;
  void Update() override {
    const bool inHell = Object().Position().x > RoadShape::kSideX;
    if (_shown == (inHell ? 1 : 0)) return;
    _shown = inHell ? 1 : 0;
    if (ParticleEffect* p = heaven.Get()) p->SetEmission(!inHell);
    if (ParticleEffect* p = hell.Get()) p->SetEmission(inHell);
  }

 private:
  int _shown = -1;
};

// One cloud of particles a side that travels with the runner, so their number stays the same
// however long the road: soft golden motes drifting up slowly, or embers rising fast and bright.
void RunnerParticles(Engine& e, PlayerController& player) {
  SceneObject* effects = player.Object().Find("Effects");
  if (!effects) return;
  auto cloud = [&](const char* name, float height) {
    SceneObject* o = kit::Empty(e, effects, name, Vec3(0, height, AmbientTuning::kCloudAhead));
    auto* p = o->AddComponent<ParticleEffect>();
    p->playOnAwake = false;
    p->shapeRadius = AmbientTuning::kCloudRadius;
    return p;
  };
  ParticleEffect* motes = cloud("HeavenMotes", 4);
  motes->color = Vec4(1.0f, 0.88f, 0.52f, 0.55f);
  motes->startSize = 0.24f;
  motes->startSpeed = 0.3f;
  motes->gravityModifier = -0.012f;
  // Short-lived enough that the runner does not leave them far behind at its pace.
  motes->startLifetime = 2;
  motes->rateOverTime = 54;
  motes->randomSeed = 7;
  ParticleEffect* embers = cloud("HellEmbers", 2.5f);
  embers->color = Vec4(1.0f, 0.5f, 0.13f, 0.95f);
  embers->startSize = 0.15f;
  embers->startSpeed = 0.7f;
  embers->gravityModifier = -0.11f;
  embers->startLifetime = 2;
  embers->rateOverTime = 54;
  embers->randomSeed = 11;
  auto* switcher = effects->AddComponent<SideParticles>();
  switcher->heaven = motes;
  switcher->hell = embers;
}

// A square basin of water beside the heaven road, and a golden pipe that wanders over it
// dripping: the water's rings follow the pipe.
Vec3 FountainCentre() {
  const float z = AmbientTuning::kFountainZ;
  return Vec3(StraightX(z, false) + AmbientTuning::kFountainSide, 0, z);
}

void Fountain(Engine& e) {
  const float half = AmbientTuning::kBasin * 0.5f;
  SceneObject* root = kit::Empty(e, nullptr, "Fountain", FountainCentre());
  const Vec4 stone = kit::Rgb(235, 228, 210);
  for (float s : {-1.0f, 1.0f}) {
    kit::Part(e, root, "Wall", kit::Mesh::Cube, Vec3(s * (half + 0.25f), 0.35f, 0),
              Vec3(0.5f, 0.7f, AmbientTuning::kBasin + 1), stone);
    kit::Part(e, root, "Wall", kit::Mesh::Cube, Vec3(0, 0.35f, s * (half + 0.25f)),
              Vec3(AmbientTuning::kBasin, 0.7f, 0.5f), stone);
  }
  SceneObject* water =
      kit::Part(e, root, "Water", kit::Mesh::Plane, Vec3(0, AmbientTuning::kWaterHeight, 0),
                Vec3(AmbientTuning::kBasin / 10), kit::Rgb(40, 120, 200));
  water->GetComponent<MeshRenderer>()->material().shader = "Water";

  // The figure-eight runs in the track's XY plane, which the track lays flat over the water.
  SceneObject* track = kit::Empty(e, root, "PipeTrack", Vec3(0, AmbientTuning::kPipeHeight, 0));
  track->SetLocalEulerAngles(Vec3(90, 0, 0));
  SceneObject* pipe = kit::Empty(e, track, "Pipe");
  auto* wander = pipe->AddComponent<InfinityPattern>();
  wander->_speed = 1.2f;
  wander->_xScale = half * 0.65f;
  wander->_yScale = half * 0.5f;
  SceneObject* spout = kit::Empty(e, pipe, "Spout");
  spout->SetLocalEulerAngles(Vec3(-90, 0, 0));  // upright again
  kit::Part(e, spout, "Body", kit::Mesh::Cylinder, Vec3(0, 0.3f, 0), Vec3(0.3f, 0.3f, 0.3f),
            kit::Rgb(230, 180, 60));
  kit::Part(e, spout, "Mouth", kit::Mesh::Sphere, Vec3(0), Vec3(0.38f), kit::Rgb(230, 180, 60));
  auto* drops = kit::Empty(e, spout, "Drops", Vec3(0, -0.2f, 0))->AddComponent<ParticleEffect>();
  drops->color = kit::Rgb(200, 235, 255);
  drops->rateOverTime = 30;
  drops->startSpeed = 0.6f;
  drops->startSize = 0.14f;
  drops->startLifetime = 0.55f;  // about the fall to the water
  drops->gravityModifier = 1;
  drops->fadeOut = false;
  drops->shapeRadius = 0.08f;

  auto* feed = root->AddComponent<VFXWaterPipe>();
  feed->_water = water;
  feed->_pipe = pipe;
}

// Angels (and on the hell side imps) in a row holding hands: each one's hands blend onto the
// points halfway to its neighbours.
Vec3 RowCentre(bool hell) {
  const float z = hell ? RoadShape::kLength - AmbientTuning::kRowZ : AmbientTuning::kRowZ;
  const float side = hell ? -AmbientTuning::kRowSide : AmbientTuning::kRowSide;
  return Vec3(StraightX(z, hell) + side, 0, z);
}

void HandInHand(Engine& e, bool hell) {
  SceneObject* row =
      kit::Empty(e, nullptr, hell ? "ImpsHandInHand" : "AngelsHandInHand", RowCentre(hell));
  row->SetLocalEulerAngles(Vec3(0, hell ? 0 : 180, 0));  // facing the runner coming along
  kit::Part(e, row, "Cloud", kit::Mesh::Sphere, Vec3(0, -0.25f, 0),
            Vec3(AmbientTuning::kRowGap * AmbientTuning::kRowLength + 1.5f, 0.7f, 2.4f),
            hell ? kit::Rgb(70, 30, 30) : kit::Rgb(255, 255, 255));

  std::vector<SceneObject*> holds;  // between character i and i + 1
  const float first = -AmbientTuning::kRowGap * (AmbientTuning::kRowLength - 1) * 0.5f;
  for (int i = 0; i + 1 < AmbientTuning::kRowLength; ++i)
    holds.push_back(kit::Empty(
        e, row, "HandHold",
        Vec3(first + AmbientTuning::kRowGap * (static_cast<float>(i) + 0.5f), 0.9f, 0.12f)));
  for (int i = 0; i < AmbientTuning::kRowLength; ++i) {
    CharacterLook look = BystanderLook(i + 1, hell);
    look.height = 1.8f;
    look.halo = !hell;
    look.accent = hell ? kit::Rgb(255, 120, 40) : kit::Rgb(255, 215, 60);
    SceneObject* who = BuildCharacter(e, row, hell ? "Imp" : "Angel", look);
    who->SetLocalPosition(Vec3(first + AmbientTuning::kRowGap * static_cast<float>(i), 0.1f, 0));
    auto* animator = who->GetComponent<Animator>();
    animator->ikPass = true;
    auto* ik = who->AddComponent<CharacterIK>();
    ik->_animator = animator;
    ik->ikActive = true;
    // A character's left is its -X: towards the one before it in the row.
    if (i > 0) ik->leftHandTarget = holds[static_cast<size_t>(i - 1)];
    if (i + 1 < AmbientTuning::kRowLength) ik->rightHandTarget = holds[static_cast<size_t>(i)];
  }
}

}  // namespace

std::vector<KeepOut> AmbientFootprints() {
  // The basin with its walls, each row with its cloud, and the figure-eights' loops.
  std::vector<KeepOut> out = {{FountainCentre(), AmbientTuning::kBasin * 0.72f + 0.5f},
                              {RowCentre(false), 3.5f},
                              {RowCentre(true), 3.5f}};
  for (const Vec3& c : FigureEightCentres()) out.push_back({c, 2.5f});
  return out;
}

void BuildSoulHands(Engine& e, SceneObject* effect, bool positive) {
  // Golden like the coins they turn into, or the red of a loss.
  const Vec4 color = positive ? kit::Rgb(255, 215, 90) : kit::Rgb(255, 90, 70);
  // Where each hand rises from, and how fast its soul chases the counter (units per second):
  // slower souls leave later, so they arrive one after another.
  struct Launch {
    Vec3 at;
    float speed;
  };
  static constexpr Launch kLaunches[] = {{{-1.0f, 0.3f, 0}, 34},
                                         {{1.0f, 0.8f, 0}, 28},
                                         {{-0.4f, 1.4f, 0.3f}, 23},
                                         {{0.5f, -0.1f, 0.3f}, 19}};
  for (const Launch& l : kLaunches) {
    SceneObject* holder = kit::Empty(e, effect, "SoulHand", l.at);
    SceneObject* soul = kit::Empty(e, holder, "Soul");
    // The mover's first child is its model, which wobbles in flight: the hand variants.
    SceneObject* hands = kit::Empty(e, soul, "Hands");
    hands->SetLocalScale(Vec3(1.4f));
    HandModel(e, hands, "Open", color, 0, false);
    HandModel(e, hands, "Pointing", color, 0.9f, true);
    HandModel(e, hands, "Cupped", color, 0.45f, false);
    HandModel(e, hands, "Fist", color, 1, false);
    auto* mover = soul->AddComponent<Move3DObjectToUI>();
    mover->_speed = l.speed;
    SceneObject* mount = kit::Empty(e, soul, "TrailMount");
    auto* trail = kit::Empty(e, mount, "Trail")->AddComponent<Trail>();
    trail->time = 0.35f;
    trail->startWidth = 0.3f;
    trail->color = Vec4(Vec3(color), 0.8f);
    auto* soulHand = holder->AddComponent<SoulHand>();
    soulHand->_soul = soul;
    soulHand->_hand = hands;
    soulHand->trail = trail;
  }
}

void BuildAmbient(Engine& e, GameManager& gm, PlayerController& player) {
  WispsAndEmbers(e);
  RunnerParticles(e, player);
  Fountain(e);
  HandInHand(e, false);
  HandInHand(e, true);

  // The coin icon of the counter catches a passing glint now and then.
  if (CurrencyManager* coins = gm.coinManager.Get())
    if (SceneObject* iconObj = coins->_currencyIcon.Get()) {
      auto* shine = iconObj->AddComponent<SpriteAnimator>();
      shine->_targetImage = iconObj->GetComponent<Image>();
      shine->_sprites = {"coin", "coin_shine1", "coin_shine2", "coin_shine3"};
      shine->_speed = AmbientTuning::kShineFps;
      shine->_delay = AmbientTuning::kShinePause;
    }

  // Behind the settings screen the world turns grey while the game waits.
  SceneObject* cameraObj = player.Object().Find("Main Camera");
  SceneObject* settings = gm._settingScreen.Get();
  if (cameraObj && settings) {
    auto* gray = cameraObj->AddComponent<GrayScalePost>();
    gray->SetEnabled(false);
    settings->AddComponent<EnableWhileShown>()->target = gray;
  }
}

}  // namespace Zundral::content
