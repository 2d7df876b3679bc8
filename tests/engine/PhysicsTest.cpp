#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"

using namespace platform;

namespace {

// Writes "<own object name><<other collider's tag>" for every entry it hears about.
class Recorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  std::function<void(Collider&)> onEnter;
  void OnTriggerEnter(Collider& other) override {
    log->push_back(Object().name + "<" + other.Object().tag.Name());
    if (onEnter) onEnter(other);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  Engine engine;
  std::vector<std::string> log;

  SceneObject* Box(const std::string& name, const std::string& tag, Vec3 position, bool trigger,
                   SceneObject* parent = nullptr) {
    SceneObject* obj = engine.CreateObject(name, parent);
    obj->tag = tag;
    obj->SetPosition(position);
    obj->AddComponent<BoxCollider>()->isTrigger = trigger;
    obj->AddComponent<Recorder>()->log = &log;
    return obj;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(0.02f);
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

TEST_F(PhysicsTest, EnterFiresOncePerEntryOnBothSides) {
  Box("gate", "Gate", {0, 0, 0}, true);
  SceneObject* player = Box("player", "Player", {-5, 0, 0}, false);
  Step();
  EXPECT_EQ(Take(), Log{});

  player->SetPosition({0.5f, 0, 0});
  Step();
  EXPECT_EQ(Take(), (Log{"gate<Player", "player<Gate"}));
  Step(3);
  EXPECT_EQ(Take(), Log{});

  player->SetPosition({5, 0, 0});
  Step();
  player->SetPosition({-0.5f, 0, 0});
  Step();
  EXPECT_EQ(Take(), (Log{"gate<Player", "player<Gate"}));
}

// Colliders that do not move keep their shapes from step to step; what changes them anyway is
// seen at once: an ancestor's move, the shape's own size, a return after being switched off.
TEST_F(PhysicsTest, StillCollidersNoticeEveryChangeThatMovesThem) {
  SceneObject* holder = engine.CreateObject("holder");
  SceneObject* gate = Box("gate", "Gate", {0, 0, 0}, true);
  SceneObject* player = Box("player", "Player", {-5, 0, 0}, false, holder);
  Step(2);
  EXPECT_EQ(Take(), Log{});
  holder->SetPosition({5, 0, 0});  // only the parent moves: the player stands in the gate
  Step();
  EXPECT_EQ(Take(), (Log{"gate<Player", "player<Gate"}));
  holder->SetPosition({0, 0, 0});
  Step(2);
  gate->GetComponent<BoxCollider>()->size = Vec3(11, 1, 1);  // the gate grows over it
  Step();
  EXPECT_EQ(Take(), (Log{"gate<Player", "player<Gate"}));
  Step(3);
  EXPECT_EQ(Take(), Log{}) << "staying inside enters nothing";
  player->SetActive(false);
  Step();
  player->SetActive(true);  // back where it was, unmoved: a new entry
  Step();
  EXPECT_EQ(Take(), (Log{"gate<Player", "player<Gate"}));
}

TEST_F(PhysicsTest, TwoSolidCollidersNeverEnter) {
  Box("a", "A", {0, 0, 0}, false);
  Box("b", "B", {0.2f, 0, 0}, false);
  Step(2);
  EXPECT_EQ(Take(), Log{});
}

TEST_F(PhysicsTest, EventsFollowRegistrationOrderNotPlacement) {
  // Laid out c, b, a along x so that the sweep meets them in the reverse order.
  SceneObject* a = Box("a", "A", {0.6f, 0, 0}, true);
  Box("b", "B", {0.3f, 0, 0}, true);
  Box("c", "C", {0, 0, 0}, true);
  SceneObject* player = Box("player", "Player", {-9, 0, 0}, false);
  Step();
  Take();  // the gates overlap one another; only the player's entries matter below

  player->SetPosition({0.3f, 0, 0});
  Step();
  EXPECT_EQ(Take(), (Log{"a<Player", "player<A", "b<Player", "player<B", "c<Player", "player<C"}));

  // Re-enabling registers anew: `a` enters its overlaps again, now after everyone else.
  a->GetComponent<BoxCollider>()->SetEnabled(false);
  Step();
  a->GetComponent<BoxCollider>()->SetEnabled(true);
  Step();
  EXPECT_EQ(Take(), (Log{"b<A", "a<B", "c<A", "a<C", "player<A", "a<Player"}));
}

TEST_F(PhysicsTest, LeavingByDisableOrDeactivateEntersAgainOnReturn) {
  using Toggle = void (*)(SceneObject & gate, SceneObject & player, bool on);
  struct Case {
    const char* name;
    Toggle toggle;
    Log back;  // whoever came back registered last, so its side hears second
  } cases[] = {
      {"gate collider disabled",
       [](SceneObject& g, SceneObject&, bool on) { g.GetComponent<BoxCollider>()->SetEnabled(on); },
       {"player<Gate", "gate<Player"}},
      {"gate object deactivated",
       [](SceneObject& g, SceneObject&, bool on) { g.SetActive(on); },
       {"player<Gate", "gate<Player"}},
      {"player parent deactivated",
       [](SceneObject&, SceneObject& p, bool on) { p.Parent()->SetActive(on); },
       {"gate<Player", "player<Gate"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* gate = Box("gate", "Gate", {0, 0, 0}, true);
    SceneObject* holder = engine.CreateObject("holder");
    SceneObject* player = Box("player", "Player", {0.5f, 0, 0}, false, holder);
    Step();
    EXPECT_EQ(Take(), (Log{"gate<Player", "player<Gate"}));
    c.toggle(*gate, *player, false);
    Step(2);
    EXPECT_EQ(Take(), Log{});
    c.toggle(*gate, *player, true);
    Step();
    EXPECT_EQ(Take(), c.back);
    Step();
    EXPECT_EQ(Take(), Log{});
    engine.Destroy(gate);
    engine.Destroy(holder);
    Step();
  }
}

TEST_F(PhysicsTest, BodyOnAncestorHearsItsChildrensEntries) {
  Box("gate", "Gate", {0, 0, 0}, true);
  SceneObject* body = engine.CreateObject("body");
  body->SetPosition({-9, 0, 0});
  body->AddComponent<Rigidbody>()->isKinematic = true;
  body->AddComponent<Recorder>()->log = &log;
  Box("hand", "Player", {-9, 0, 0}, false, body);
  Box("sensor", "Sensor", {-9, 0, 0}, true, body);  // overlaps the hand, but moves with it
  Step();
  EXPECT_EQ(Take(), Log{});

  body->SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(Take(), (Log{"gate<Player", "hand<Gate", "body<Gate", "gate<Sensor", "sensor<Gate",
                         "body<Gate"}));
}

TEST_F(PhysicsTest, DestroyedColliderLeavesWithoutEvents) {
  SceneObject* gate = Box("gate", "Gate", {0, 0, 0}, true);
  SceneObject* player = Box("player", "Player", {0.5f, 0, 0}, false);
  // Destroying the other side from inside the event: it is gone by the frame's end.
  gate->GetComponent<Recorder>()->onEnter = [&](Collider& other) {
    engine.Destroy(&other.Object());
  };
  Step();
  EXPECT_EQ(Take(), (Log{"gate<Player", "player<Gate"}));
  EXPECT_EQ(engine.FindObject("player"), nullptr);
  Step(3);
  EXPECT_EQ(Take(), Log{});
  EXPECT_EQ(Physics::Of(engine).ColliderCount(), 1);
  EXPECT_EQ(Physics::Of(engine).OverlapCount(), 0);

  gate->GetComponent<Recorder>()->onEnter = nullptr;
  Box("next", "Next", {0.5f, 0, 0}, false);
  Step();
  EXPECT_EQ(Take(), (Log{"gate<Next", "next<Gate"}));

  // Destroyed but still there until the frame ends: it enters nothing meanwhile.
  SceneObject* doomed = Box("doomed", "Doomed", {-9, 0, 0}, false);
  Step();
  engine.Destroy(doomed);
  doomed->SetPosition({0.5f, 0, 0});
  Step();
  EXPECT_EQ(Take(), Log{});
  (void)player;
}

TEST_F(PhysicsTest, ColliderSwitchedOffByAHandlerHearsNothingMore) {
  Box("gate", "Gate", {0, 0, 0}, true);
  SceneObject* player = Box("player", "Player", {-9, 0, 0}, false);
  auto* collider = player->GetComponent<BoxCollider>();
  engine.FindObject("gate")->GetComponent<Recorder>()->onEnter = [&](Collider& other) {
    other.SetEnabled(false);
  };
  Step();
  player->SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(Take(), Log{"gate<Player"});
  EXPECT_FALSE(collider->Enabled());
  EXPECT_EQ(Physics::Of(engine).OverlapCount(), 1);  // found before the handler ran
  Step();
  EXPECT_EQ(Physics::Of(engine).OverlapCount(), 0);
}

TEST_F(PhysicsTest, HandlersMayDespawnOrCreateCollidersDuringDelivery) {
  SceneObject* coin = Box("coin", "Coin", {0, 0, 0}, true);
  SceneObject* spawner = Box("spawner", "Spawner", {0, 0, 0.4f}, true);
  SceneObject* player = Box("player", "Player", {-9, 0, 0}, false);
  Step();
  Take();
  // The coin switches itself off: the player still hears that it entered the coin.
  coin->GetComponent<Recorder>()->onEnter = [&](Collider&) { coin->SetActive(false); };
  bool spawned = false;
  spawner->GetComponent<Recorder>()->onEnter = [&](Collider&) {
    if (!std::exchange(spawned, true)) Box("late", "Late", {0, 0, 0}, true);
  };
  player->SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(Take(), (Log{"coin<Player", "player<Coin", "spawner<Player", "player<Spawner"}));
  Step();
  EXPECT_EQ(Take(), (Log{"spawner<Late", "late<Spawner", "player<Late", "late<Player"}));
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRule) {
  struct Case {
    ForceMode mode;
    float mass;
    float velocity;  // x after one fixed step of 0.02 s, for a push of 4
  } cases[] = {
      {ForceMode::Impulse, 2, 2},
      {ForceMode::Impulse, 8, 0.5f},
      {ForceMode::VelocityChange, 8, 4},
      {ForceMode::Force, 2, 4 / 2.0f * 0.02f},
      {ForceMode::Acceleration, 8, 4 * 0.02f},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SceneObject* obj = engine.CreateObject("body");
    auto* body = obj->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->mass = c.mass;
    body->AddForce({4, 0, 0}, c.mode);
    obj->SetPosition({0, 10, 0});
    Step();
    EXPECT_NEAR(body->velocity.x, c.velocity, 1e-5f);
    EXPECT_NEAR(obj->Position().x, c.velocity * 0.02f, 1e-6f);
    Step();  // a force lasts one step only
    EXPECT_NEAR(body->velocity.x, c.velocity, 1e-5f);
    engine.Destroy(obj);
  }
}

TEST_F(PhysicsTest, NestedBodyMovesByItsOwnVelocityOnly) {
  // Ragdoll bones are bodies under bodies: the parent's move must not carry the child along.
  SceneObject* hips = engine.CreateObject("hips");
  hips->SetPosition({0, 10, 0});
  SceneObject* leg = engine.CreateObject("leg", hips);
  leg->SetLocalPosition({0, 0, 1});
  for (SceneObject* o : {leg, hips}) o->AddComponent<Rigidbody>()->useGravity = false;
  hips->GetComponent<Rigidbody>()->velocity = {1, 0, 0};
  leg->GetComponent<Rigidbody>()->velocity = {0, 0, 2};
  Step();
  EXPECT_NEAR(hips->Position().x, 0.02f, 1e-6f);
  EXPECT_NEAR(leg->Position().x, 0, 1e-6f);
  EXPECT_NEAR(leg->Position().z, 1.04f, 1e-5f);
}

TEST_F(PhysicsTest, BodyFallsAndComesToRestOnTheGround) {
  struct Case {
    const char* name;
    float radius;  // 0: no collider, the object's position rests on the ground
    bool kinematic;
    float restY;
  } cases[] = {
      {"sphere", 0.5f, false, 1.5f},
      {"no collider", 0, false, 1.0f},
      {"kinematic", 0.5f, true, 5.0f},
  };
  Physics::Of(engine).groundHeight = 1;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* obj = engine.CreateObject(c.name);
    obj->SetPosition({0, 5, 0});
    if (c.radius > 0) obj->AddComponent<SphereCollider>()->radius = c.radius;
    auto* body = obj->AddComponent<Rigidbody>();
    body->isKinematic = c.kinematic;
    body->AddForce({3, 0, 0}, ForceMode::VelocityChange);
    body->angularVelocity = {0, 0, 4};
    Step(200);
    float x = obj->Position().x;
    EXPECT_NEAR(obj->Position().y, c.restY, 1e-4f);
    Step(50);
    EXPECT_FLOAT_EQ(obj->Position().x, x);  // friction stopped the slide
    if (!c.kinematic) {
      EXPECT_GT(x, 0.5f);
      EXPECT_TRUE(body->IsGrounded());
      EXPECT_EQ(body->velocity, Vec3(0));
      EXPECT_EQ(body->angularVelocity, Vec3(0));
    }
    engine.Destroy(obj);
  }
}

TEST_F(PhysicsTest, FallingBodyEntersATriggerOnItsWayDown) {
  // The body's shape is worked out as it settles, before the step looks for overlaps: the step
  // must still count it as moved, or the still trigger and it would never meet.
  Box("pad", "Pad", {0, 2, 0}, true);
  SceneObject* ball = engine.CreateObject("ball");
  ball->tag = "Ball";
  ball->SetPosition({0, 5, 0});
  ball->AddComponent<SphereCollider>()->radius = 0.25f;
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<Recorder>()->log = &log;
  Step(10);
  EXPECT_EQ(Take(), Log{});  // still above it
  Step(200);
  EXPECT_NEAR(ball->Position().y, 0.25f, 1e-4f);  // through it, to rest on the ground
  EXPECT_EQ(Take(), (Log{"pad<Ball", "ball<Pad"}));
}

// Overlaps computed the slow way for the brute-force check below.
struct Shape {
  bool sphere, trigger;
  Vec3 pos;
  float extent;  // half size of a box, radius of a sphere
};
bool Overlap(const Shape& a, const Shape& b) {
  if (!a.sphere && !b.sphere) {
    Vec3 d = glm::abs(a.pos - b.pos);
    float r = a.extent + b.extent;
    return d.x < r && d.y < r && d.z < r;
  }
  if (a.sphere && b.sphere) return glm::length(a.pos - b.pos) < a.extent + b.extent;
  const Shape& s = a.sphere ? a : b;
  const Shape& box = a.sphere ? b : a;
  Vec3 nearest = glm::clamp(s.pos, box.pos - box.extent, box.pos + box.extent);
  return glm::length(s.pos - nearest) < s.extent;
}

// Counts entries per unordered pair of objects, by their index in the name.
class PairCounter : public Component {
 public:
  std::map<std::pair<int, int>, int>* counts = nullptr;
  int id = 0;
  void OnTriggerEnter(Collider& other) override {
    int o = std::stoi(other.Object().name);
    ++(*counts)[{std::min(id, o), std::max(id, o)}];
  }
};

TEST_F(PhysicsTest, BroadPhaseFindsExactlyTheBruteForcePairs) {
  constexpr int kCount = 300;
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> across(-6, 6), along(-120, 120), size(0.3f, 2.5f);
  std::uniform_int_distribution<int> kind(0, 9);
  std::vector<Shape> shapes(kCount);
  std::vector<SceneObject*> objects(kCount);
  std::map<std::pair<int, int>, int> counts;
  auto place = [&](int i) {
    // A road: narrow in x and y, long in z.
    shapes[static_cast<size_t>(i)].pos = {across(rng), across(rng) * 0.5f, along(rng)};
    objects[static_cast<size_t>(i)]->SetPosition(shapes[static_cast<size_t>(i)].pos);
  };
  for (int i = 0; i < kCount; ++i) {
    auto u = static_cast<size_t>(i);
    Shape& s = shapes[u];
    int k = kind(rng);
    s.sphere = k < 3;
    s.trigger = k % 2 == 0;
    s.extent = size(rng);
    objects[u] = engine.CreateObject(std::to_string(i));
    if (s.sphere) {
      auto* c = objects[u]->AddComponent<SphereCollider>();
      c->radius = s.extent;
      c->isTrigger = s.trigger;
    } else {
      auto* c = objects[u]->AddComponent<BoxCollider>();
      c->size = Vec3(2 * s.extent);
      c->isTrigger = s.trigger;
    }
    auto* counter = objects[u]->AddComponent<PairCounter>();
    counter->counts = &counts;
    counter->id = i;
    place(i);
  }
  auto bruteForce = [&] {
    std::map<std::pair<int, int>, int> expected;
    for (int i = 0; i < kCount; ++i)
      for (int j = i + 1; j < kCount; ++j) {
        const Shape& a = shapes[static_cast<size_t>(i)];
        const Shape& b = shapes[static_cast<size_t>(j)];
        if ((a.trigger || b.trigger) && Overlap(a, b)) expected[{i, j}] = 2;  // heard on both sides
      }
    return expected;
  };

  Step();
  auto before = bruteForce();
  ASSERT_GT(before.size(), 20u);  // the scene is dense enough to mean something
  EXPECT_EQ(counts, before);
  EXPECT_EQ(Physics::Of(engine).OverlapCount(), static_cast<int>(before.size()));

  // Move a third: only pairs that overlap now and did not before enter.
  counts.clear();
  for (int i = 0; i < kCount; i += 3) place(i);
  Step();
  auto now = bruteForce();
  std::map<std::pair<int, int>, int> entered;
  for (auto& [pair, n] : now)
    if (!before.count(pair)) entered[pair] = n;
  EXPECT_EQ(counts, entered);

  // Nudge every one a little along the road: the sweep starts from the last step's order, now
  // slightly out of order, and must still find every pair.
  counts.clear();
  std::uniform_real_distribution<float> nudge(-1.5f, 1.5f);
  for (int i = 0; i < kCount; ++i) {
    auto u = static_cast<size_t>(i);
    shapes[u].pos.z += nudge(rng);
    objects[u]->SetPosition(shapes[u].pos);
  }
  Step();
  auto nudged = bruteForce();
  entered.clear();
  for (auto& [pair, n] : nudged)
    if (!now.count(pair)) entered[pair] = n;
  EXPECT_EQ(counts, entered);
  EXPECT_EQ(Physics::Of(engine).OverlapCount(), static_cast<int>(nudged.size()));
}

}  // namespace
