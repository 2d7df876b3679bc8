// A road side laid out again from copies the pool reuses is the same as one laid out from new
// copies, and plays the same. One game is played twice with the same seed, save and presses:
// once as the game runs, once with the pool building a new copy for every spawn. The player
// walks the heaven side meeting what it holds (gates paid, the simulation gate's scene, the
// enemy, a partner met), crosses the reset point that lays heaven out again, then walks the
// new heaven side once more. The dump's world and the trees of the laid-out copies must match
// at every look, and the second walk must meet the re-laid objects as the first met the old.
#include <algorithm>
#include <set>
#include <sstream>

#include "app/Json.h"
#include "app/WorldDump.h"
#include "engine/anim/Animator.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/graphics/Renderer.h"
#include "engine/pool/ObjectPool.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/TextLabel.h"
#include "support/MiniJson.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

// What one walk of the heaven side met.
struct Met {
  int gatesPaid = 0;
  int simulationScenes = 0;
  int enemyHits = 0;
  int partnersMet = 0;
};

struct Played {
  std::vector<std::string> looks;  // the world and the copies' trees, at every look
  Met first, second;               // the walks before and after the re-lay
};

struct Case {
  const char* name;
  uint32_t seed;
  int playerLevel;  // partners ask for 4, 5 or 6: 6 is accepted by all, 4 refused by most
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::string Canonical(const testjson::Value& v) {
  std::ostringstream out;
  switch (v.type) {
    case testjson::Value::Type::Null: out << "null"; break;
    case testjson::Value::Type::Bool: out << (v.b ? "true" : "false"); break;
    case testjson::Value::Type::Number: out << v.n; break;
    case testjson::Value::Type::String: out << '"' << v.s << '"'; break;
    case testjson::Value::Type::Array:
      out << '[';
      for (const auto& e : v.a) out << Canonical(e) << ',';
      out << ']';
      break;
    case testjson::Value::Type::Object:
      out << '{';
      for (const auto& [k, e] : v.o) out << k << ':' << Canonical(e) << ',';
      out << '}';
      break;
  }
  return out.str();
}

class RelayTest : public PlayedScene, public ::testing::WithParamInterface<Case> {
 protected:
  /// The dump's world, its entries sorted: copies from the pool and new ones are made in
  /// another order, so partners, found in creation order, may come in another order.
  std::string World() {
    soulroad::JsonWriter w;
    w.BeginObject();
    soulroad::WriteWorld(w, E());
    w.EndObject();
    std::vector<std::string> entries;
    const testjson::Value dump = testjson::Parser(w.Text()).Parse();
    for (const auto& e : dump["world"].a) entries.push_back(Canonical(e));
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (auto& e : entries) all += e + "\n";
    return all;
  }

  /// Everything of a copy's tree that a restore puts back: names, flags, placement, texts,
  /// alphas, fills, materials, animation states and live particles.
  static void Tree(const SceneObject& o, std::ostringstream& out, int depth) {
    Vec3 p = o.LocalPosition(), s = o.LocalScale(), e = o.LocalEulerAngles();
    out << std::string(static_cast<size_t>(depth), ' ') << o.name
        << (o.ActiveSelf() ? " on" : " off") << " p" << p.x << "," << p.y << "," << p.z << " s"
        << s.x << "," << s.y << "," << s.z << " r" << e.x << "," << e.y << "," << e.z;
    for (const auto& owned : o.Components()) {
      const Component* c = owned.get();
      out << (c->Enabled() ? " +" : " -");
      if (auto* l = dynamic_cast<const TextLabel*>(c)) out << "text:" << l->Text();
      if (auto* g = dynamic_cast<const InterfaceGroup*>(c)) out << "alpha:" << g->alpha;
      if (auto* i = dynamic_cast<const Image*>(c))
        out << "fill:" << i->FillAmount() << " color:" << i->color.a;
      if (auto* r = dynamic_cast<const Renderer*>(c)) out << "tint:" << r->material().color.w;
      if (auto* a = dynamic_cast<const Animator*>(c)) out << "state:" << a->CurrentState();
      if (auto* fx = dynamic_cast<const ParticleEffect*>(c))
        out << "particles:" << fx->ParticleCount() << (fx->IsEmitting() ? " emitting" : "");
    }
    out << "\n";
    for (const SceneObject* child : o.Children()) Tree(*child, out, depth + 1);
  }
  /// The trees of the laid-out copies, and of the partners (sorted, as their order is the
  /// order they were made in).
  std::string Trees() {
    std::ostringstream out;
    for (auto* side : {&Player()._levelObjectsHeaven, &Player()._levelObjectsHell})
      for (auto& o : *side)
        if (o) Tree(*o, out, 0);
    std::vector<std::string> partners;
    for (auto* partner : All<InteratableCharacter>()) {
      std::ostringstream tree;
      Tree(partner->Object(), tree, 0);
      partners.push_back(tree.str());
    }
    std::sort(partners.begin(), partners.end());
    for (auto& tree : partners) out << tree;
    return out.str();
  }

  /// Walks as a player would, with a stop beside every partner met, until `done` holds; what
  /// the walk meets is counted into `met`, and the world is looked at every second.
  void Walk(const std::function<bool()>& done, Met& met, Played& played) {
    std::set<const Gate_Set*> paid, scenes;
    std::set<const InteratableCharacter*> partners;
    bool knocked = false;
    int frame = 0;
    onFrame = [&] {
      PlayerController& p = Player();
      for (auto& o : p._levelObjectsHeaven) {
        Gate_Set* set = o ? o->GetComponent<Gate_Set>() : nullptr;
        if (!set) continue;
        Gates* gate = set->_positiveGate->GetComponent<Gates>();
        Gates* other = set->_negativeGate->GetComponent<Gates>();
        if (gate->simulationGates ? gate->effect->ActiveSelf() || other->effect->ActiveSelf()
                                  : !set->Object().ActiveSelf())
          (gate->simulationGates ? scenes : paid).insert(set);
      }
      for (auto* partner : All<InteratableCharacter>())
        if (partner->GetPhase() == InteratableCharacter::Phase::Kissing ||
            partner->GetPhase() == InteratableCharacter::Phase::Refusing)
          partners.insert(partner);
      const bool knockedNow = E().Routines().IsRunning(p._knockBackroutine);
      met.enemyHits += knockedNow && !knocked;
      knocked = knockedNow;
      if (++frame % 60 == 0) played.looks.push_back(World() + Trees());
    };
    Hold();
    while (!done()) {
      ASSERT_LT(frame, 120 * 60) << "the walk ends";
      PlayerController& p = Player();
      if (!p.interatableCharacters.empty() && p._canMove && p.isScreenHeld) {
        Release();
        Run(4);
        Hold();
      }
      Frames(1);
      if (WaitForEnemy()) {  // the walk meets enemies too
        if (p.isScreenHeld) Release();
      } else if (!p.isScreenHeld && p._canMove) {
        Hold();  // let go by a soul scene
      }
    }
    onFrame = nullptr;
    met.gatesPaid += static_cast<int>(paid.size());
    met.simulationScenes += static_cast<int>(scenes.size());
    met.partnersMet += static_cast<int>(partners.size());
  }

  Played Play(bool reuse) {
    NewSave();
    StoreInt("PlayerLevel", GetParam().playerLevel);
    StoreString("CoinsOwned", "600");
    options.seed = GetParam().seed;
    session = std::make_unique<soulroad::GameSession>(options);
    ObjectPool::Of(E()).reuseAsNew = reuse;
    Frames(1);
    Played played;
    const float start = Distance();
    const float reset = DistanceOf(E().FindObject("ResetPointHeaven")->Position());
    // The heaven side, then past the reset point that lays it out again.
    Walk([&] { return Distance() > reset + 2; }, played.first, played);
    Frames(1);
    played.looks.push_back(World() + Trees());
    // Back to the start line, and the new heaven side once more, up to the turn.
    GoTo(start);
    Walk([&] { return Distance() > reset - 40; }, played.second, played);
    played.looks.push_back(World() + Trees());
    session.reset();
    return played;
  }
};

TEST_P(RelayTest, ALaidOutAgainSideIsAndPlaysAsANewOne) {
  const Played reused = Play(true);
  if (HasFatalFailure()) return;
  const Played built = Play(false);
  if (HasFatalFailure()) return;

  // The run meets every kind of road object before the re-lay and again after it.
  for (const Met* met : {&reused.first, &reused.second}) {
    EXPECT_GT(met->gatesPaid, 0);
    EXPECT_GT(met->simulationScenes, 0);
    EXPECT_GT(met->partnersMet, 0);
  }
  EXPECT_GT(reused.first.enemyHits + reused.second.enemyHits, 0);
  EXPECT_EQ(reused.second.gatesPaid, built.second.gatesPaid);
  EXPECT_EQ(reused.second.simulationScenes, built.second.simulationScenes);
  EXPECT_EQ(reused.second.enemyHits, built.second.enemyHits);
  EXPECT_EQ(reused.second.partnersMet, built.second.partnersMet);

  ASSERT_EQ(reused.looks.size(), built.looks.size());
  for (size_t i = 0; i < reused.looks.size(); ++i) {
    std::istringstream a(reused.looks[i]), b(built.looks[i]);
    std::string lineA, lineB;
    for (int line = 1;; ++line) {
      const bool moreA = static_cast<bool>(std::getline(a, lineA));
      const bool moreB = static_cast<bool>(std::getline(b, lineB));
      if (!moreA && !moreB) break;
      ASSERT_EQ(moreA ? lineA : "(end)", moreB ? lineB : "(end)")
          << "look " << i << " of " << reused.looks.size() << ", line " << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RelayTest,
                         ::testing::Values(Case{"Accepted", 7, 6}, Case{"Refused", 11, 4}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace scene
