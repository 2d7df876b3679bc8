// The simulator's view of the world: the coins, buttons, road objects, effects and quality in
// its dumps tell what the real scene holds, and `goto` puts the player on any road object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Script.h"
#include "app/SimCommand.h"
#include "economy/CurrencyFormat.h"
#include "engine/core/Log.h"
#include "engine/graphics/Display.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/scene/Engine.h"
#include "sqlite/SqlitePreferenceStore.h"
#include "support/MiniJson.h"
#include "support/TempDir.h"

using namespace soulroad;
using testjson::Value;

namespace {

// Offers two ways to play. Run starts the whole simulator anew for each script, and Play steps one
// kept game that the test can reach into. Both use the same save file, so what one Run saves the
// next one starts from.
class DumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Log::SetQuiet(true);
    options.session.prefsPath = dir.File("prefs.db");
  }
  void TearDown() override {
    // The game ends while the log is still quiet, so whatever it logs on its way out stays out of
    // the test output.
    session.reset();
    platform::Log::SetQuiet(false);
  }

  // A whole run of the simulator; every `dump` line becomes one parsed state.
  std::vector<Value> Run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    // status and errors belong to the latest Run. Tests assert the status before indexing the
    // dumps, because a refused script returns none.
    status = RunSimulation(options, in, out, err);
    errors = err.str();
    return ParseLines(out.str());
  }
  static std::vector<Value> ParseLines(const std::string& text) {
    std::vector<Value> dumps;
    std::istringstream lines(text);
    // Each output line goes to the parser, so the simulator must print nothing but dumps on its
    // output.
    for (std::string line; std::getline(lines, line);) dumps.push_back(testjson::Parse(line));
    return dumps;
  }

  // A game kept between scripts, for scenes that the test adds to before playing on.
  platform::Engine& Session() {
    // Made on first use and then kept, so objects a test adds through the engine are still there
    // when Play runs.
    if (!session) session = std::make_unique<GameSession>(options.session);
    return session->GetEngine();
  }
  std::vector<Value> Play(const std::string& script) {
    std::istringstream in(script);
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(ParseScript(in, commands, error)) << error;
    std::vector<Value> dumps;
    // The runner acts on the script before each step of 1/60 s, and the loop ends when it has
    // nothing more to wait for. The dump callback reads the session directly, which is sound
    // because Session() in the same call has already created it.
    ScriptRunner runner(Session(), std::move(commands),
                        [&] { dumps.push_back(testjson::Parse(session->DumpJson())); });
    while (runner.BeforeFrame()) session->Step(1.0f / 60);
    EXPECT_EQ(runner.Error(), "");
    return dumps;
  }

  // The first road object of this kind on the heaven side, the side the player starts on.
  static const Value& FirstInHeaven(const Value& state, const std::string& kind) {
    // Returns a reference into the given state, so the state must outlive it; a temporary would
    // leave it dangling. Finding nothing throws, which fails the test with the kind's name.
    for (const Value& o : state["world"].a)
      if (o["kind"].s == kind && o["side"].s == "heaven") return o;
    throw std::runtime_error("no " + kind + " in heaven");
  }
  static const Value& Button(const Value& state, const std::string& name) {
    for (const Value& b : state["buttons"].a)
      if (b["name"].s == name) return b;
    throw std::runtime_error("no button " + name);
  }
  // The number after the coin sprite of a price label.
  static int64_t Price(const Value& button) {
    const std::string& text = button["price"].s;
    // stoll stops at the first character that is not a digit, so this gives the true price only
    // while the label writes it out in full.
    return std::stoll(text.substr(text.find(' ') + 1));
  }

  TempDir dir;
  RunOptions options;
  std::unique_ptr<GameSession> session;
  // No run is expected to end with -1, so a check made before any Run fails.
  int status = -1;
  std::string errors;
};

TEST_F(DumpTest, GotoOntoAGatePairPaysItAndCoinsAndWorldAgree) {
  // The first run only finds out where the pair stands and what its gates are worth. The second
  // goes there from the start.
  auto before = Run("wait 0.5\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  const Value& pair = FirstInHeaven(before[0], "gatePair");
  EXPECT_TRUE(pair["active"].b);
  ASSERT_EQ(pair["gates"].a.size(), 2u);
  // stoi accepts a leading sign, so the text may show a plus and still equal the number.
  for (const Value& gate : pair["gates"].a) {
    SCOPED_TRACE(gate["text"].s);
    // Each gate shows what passing it is worth, with the sign of its kind.
    EXPECT_EQ(std::stoi(gate["text"].s), static_cast<int>(gate["value"].n));
    EXPECT_EQ(gate["value"].n > 0, gate["positive"].b);
  }
  const double at = pair["distance"].n;

  // The same seed lays out the same road; the player lands on the pair and passes one gate.
  auto d = Run("wait 0.5\ngoto " + std::to_string(at) + "\nframes 2\ndump\nwait 1.5\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  const Value& met = d[0];
  // The tolerance is needed because to_string writes only six decimals of the distance into the
  // script.
  EXPECT_NEAR(met["player"]["distance"].n, at, 1e-3);
  EXPECT_FALSE(met["player"]["following"].b);
  EXPECT_FALSE(FirstInHeaven(met, "gatePair")["active"].b);  // a passed pair hides
  // Exactly one haptic means that one gate of the two was passed. Its type tells which one:
  // success stands for the positive gate, and that gate's value is the expected payment.
  ASSERT_EQ(met["haptics"].a.size(), 1u);
  bool positive = met["haptics"][0]["type"].s == "success";
  double value = 0;
  for (const Value& gate : pair["gates"].a)
    if (gate["positive"].b == positive) value = gate["value"].n;
  ASSERT_NE(value, 0);

  // The payment is checked after another 1.5 s, not in the dump taken two frames after landing.
  // The balance, the saved text, the label and the level's earnings must then all tell of the same
  // amount.
  const Value& paid = d[1];
  int64_t owned = static_cast<int64_t>(paid["coins"]["owned"].n);
  EXPECT_EQ(owned,
            static_cast<int64_t>(before[0]["coins"]["owned"].n) + static_cast<int64_t>(value));
  EXPECT_EQ(paid["prefs"]["CoinsOwned"].s, std::to_string(owned));
  EXPECT_EQ(paid["coins"]["text"].s, Zundral::CurrencyFormat::FormatNumber(owned));
  EXPECT_EQ(paid["coins"]["earnedThisLevel"].n, static_cast<int64_t>(value));
}

TEST_F(DumpTest, GotoPlacesOnlyThePlayerAndIsCheckedBeforeAnyFrame) {
  for (double at : {0.0, 25.5, 100.0}) {
    // The first dump comes with the goto itself and the second three frames later. Both must show
    // the same place, so the player does not set off on its own.
    auto d = Run("wait 0.5\ngoto " + std::to_string(at) + "\ndump\nframes 3\ndump\n");
    ASSERT_EQ(status, 0) << errors;
    for (const Value& s : d) {
      EXPECT_NEAR(s["player"]["distance"].n, at, 1e-3) << at;
      EXPECT_FALSE(s["player"]["walking"].b);
      EXPECT_EQ(s["player"]["travelled"].n, 0);  // moved, not walked
    }
  }
  for (const char* bad : {"goto", "goto -1", "goto far", "goto 1 2"}) {
    auto d = Run(std::string("dump\n") + bad + "\n");
    EXPECT_EQ(status, 2) << bad;
    EXPECT_NE(errors.find("line 2: goto"), std::string::npos) << errors;
    EXPECT_TRUE(d.empty());
  }
}

TEST_F(DumpTest, ButtonsFollowAPurchaseAndThePowerUpgradeLocksItsButton) {
  // Written before the first Run opens the save, and as a string, the kind in which the game keeps
  // its balance.
  platform::SqlitePreferenceStore::Open(options.session.prefsPath)->SetString("CoinsOwned", "1000");
  auto d =
      Run("wait 0.6\ndump\nclick AddFollowerButton\nwait 0.5\ndump\n"
          "click PowerButton\nwait 0.3\ndump\nwait 3\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0]["coins"]["owned"].n, 1000);
  const Value& was = Button(d[0], "AddFollowerButton");
  EXPECT_TRUE(was["interactable"].b);
  EXPECT_FALSE(was["locked"].b);

  const Value& now = Button(d[1], "AddFollowerButton");
  int64_t owned = static_cast<int64_t>(d[1]["coins"]["owned"].n);
  EXPECT_EQ(now["level"].n, was["level"].n + 1);
  EXPECT_EQ(d[1]["prefs"]["UPGRADE_MINIONS"].n, now["level"].n);
  // The price taken is the one shown before the press. The label has already moved on to the next,
  // higher price by now.
  EXPECT_EQ(owned, 1000 - Price(was));
  EXPECT_GT(Price(now), Price(was));
  // The button is usable exactly when the next level can be paid. Had the first cost 300, 700
  // would be left, and a next price of 700 would still do while 701 would not.
  EXPECT_EQ(now["interactable"].b, Price(now) <= owned);
  EXPECT_EQ(d[1]["player"]["followers"].a.size(), d[0]["player"]["followers"].a.size() + 1);

  // Locked from the press (after the button's squeeze) until the new model is in.
  EXPECT_TRUE(Button(d[2], "PowerButton")["locked"].b);
  EXPECT_FALSE(Button(d[3], "PowerButton")["locked"].b);
  // Compared with the dump before the press, so the level rises by exactly one over the whole
  // change of model.
  EXPECT_EQ(Button(d[3], "PowerButton")["level"].n, Button(d[1], "PowerButton")["level"].n + 1);
}

TEST_F(DumpTest, EffectsAreListedWhileTheyEmit) {
  auto layout = Run("wait 0.5\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  double at = FirstInHeaven(layout[0], "gatePair")["distance"].n;
  // The three dumps show the road before the gate, two frames after landing on it, and four
  // seconds later.
  auto d = Run("wait 0.5\ndump\ngoto " + std::to_string(at) + "\nframes 2\ndump\nwait 4\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  auto names = [](const Value& s) {
    std::vector<std::string> out;
    for (const Value& v : s["effects"].a) out.push_back(v.s);
    return out;
  };
  std::vector<std::string> idle = names(d[0]), passing = names(d[1]), later = names(d[2]);
  // set_difference needs sorted input, so the order of the list is checked before it is relied on.
  EXPECT_TRUE(std::is_sorted(passing.begin(), passing.end()));
  // The gate's outcome shows an effect that was not there before and is gone once it ends.
  std::vector<std::string> fresh;
  // Duplicates count one by one: with one A idle and two A while passing, fresh holds one A. That
  // is why the check below compares counts with the idle ones instead of expecting none, as an
  // effect of the same name may run all the time.
  std::set_difference(passing.begin(), passing.end(), idle.begin(), idle.end(),
                      std::back_inserter(fresh));
  ASSERT_FALSE(fresh.empty());
  for (const std::string& name : fresh)
    EXPECT_EQ(std::count(later.begin(), later.end(), name),
              std::count(idle.begin(), idle.end(), name))
        << name;
}

TEST_F(DumpTest, EffectsListShowsOnlyActiveEmittersSortedWithDuplicates) {
  platform::Engine& e = Session();
  // Makes an object with one emitter. Emission and activity are set apart, because either one
  // being off must keep the effect out of the list.
  auto effect = [&](const char* name, bool emitting, bool active) {
    platform::SceneObject* o = e.CreateObject(name);
    o->AddComponent<platform::ParticleEffect>()->SetEmission(emitting);
    o->SetActive(active);
  };
  effect("TestB", true, true);
  effect("TestA", true, true);
  effect("TestA", true, true);
  effect("TestStopped", false, true);
  effect("TestHidden", true, false);
  platform::Display::Of(e).SetQualityLevel(4);
  auto d = Play("frames 2\ndump\n");
  std::vector<std::string> ours;
  // The scene has effects of its own, so only names starting with Test are compared. TestB was
  // made first but comes last, and TestA stays in twice.
  for (const Value& v : d.at(0)["effects"].a)
    if (v.s.rfind("Test", 0) == 0) ours.push_back(v.s);
  EXPECT_EQ(ours, (std::vector<std::string>{"TestA", "TestA", "TestB"}));
  EXPECT_EQ(d[0]["quality"].n, 4);
}

TEST_F(DumpTest, ABystanderMetByGotoDiesAndItsRagdollLeaves) {
  // The first row of bystanders on the heaven road: a goto onto it meets whoever stands in
  // the player's way.
  auto first = Run("wait 0.5\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  // Starts above any distance on the road, so a value still at 1e9 after the loop means that no
  // bystander was found.
  double at = 1e9;
  for (const Value& o : first[0]["world"].a)
    if (o["kind"].s == "bystander" && o["side"].s == "heaven") at = std::min(at, o["distance"].n);
  ASSERT_LT(at, 1e9);
  auto d = Run("wait 0.5\ngoto " + std::to_string(at) + "\nframes 2\ndump\nwait 5.5\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  // Collects the dead bystanders within 2 of the landing place. The pointers lead into the dump,
  // which stays unchanged for the rest of the test.
  auto met = [&](const Value& s) {
    std::vector<const Value*> out;
    for (const Value& o : s["world"].a)
      if (o["kind"].s == "bystander" && std::abs(o["distance"].n - at) < 2 && !o["alive"].b)
        out.push_back(&o);
    return out;
  };
  ASSERT_FALSE(met(d[0]).empty());
  for (const Value* o : met(d[0])) EXPECT_TRUE((*o)["ragdoll"].b);
  // The same number must be found 5.5 s later, so the dead are still listed and the loop below
  // does not pass on an empty set.
  ASSERT_EQ(met(d[1]).size(), met(d[0]).size());
  for (const Value* o : met(d[1])) {
    EXPECT_FALSE((*o)["ragdoll"].b);  // the copy removes itself after 5 s
    EXPECT_TRUE((*o)["active"].b);    // the bystander itself stays
  }
}

TEST_F(DumpTest, WorldListsEveryKindOnBothSidesInItsOrder) {
  auto d = Run("wait 0.5\ndump\n");
  ASSERT_EQ(status, 0) << errors;
  const auto& world = d[0]["world"].a;
  ASSERT_FALSE(world.empty());
  // Heaven's laid-out objects, then hell's, then partners, bystanders and the rock last.
  auto rank = [](const Value& o) {
    const std::string& k = o["kind"].s;
    if (k == "partner") return 2;
    if (k == "bystander") return 3;
    if (k == "rock") return 4;
    return o["side"].s == "heaven" ? 0 : 1;
  };
  // Comparing neighbours is enough to prove the whole order. Objects of equal rank may stand in
  // any order among themselves.
  for (size_t i = 1; i < world.size(); ++i) EXPECT_LE(rank(world[i - 1]), rank(world[i])) << i;
  std::vector<std::string> kinds;
  for (const Value& o : world) kinds.push_back(o["kind"].s + "/" + o["side"].s);
  for (const char* k :
       {"gatePair/heaven", "gatePair/hell", "simulationGate/heaven", "simulationGate/hell",
        "enemy/heaven", "enemy/hell", "partner/heaven", "rock/heaven"})
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << k;
  // These checks apply to the kinds that occur. The loop above has made sure that enemies,
  // partners and the rock do, so none of them passes for want of an object.
  for (const Value& o : world) {
    if (o["kind"].s == "enemy") {
      EXPECT_EQ(o["animation"].s, "Walk");
    }
    if (o["kind"].s == "partner") {
      EXPECT_EQ(o["state"].s, "waiting");
      EXPECT_GE(o["requiredLevel"].n, 4);
      EXPECT_LE(o["requiredLevel"].n, 6);
    }
    if (o["kind"].s == "rock") {
      EXPECT_TRUE(o["shown"].b);
    }
  }
}

}  // namespace
