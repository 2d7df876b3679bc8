/*
 * Tests the number that counts up or down on a gate's label and the pair of gates whose model
 * slides from side to side, by stepping an engine by hand. A base fixture installs a player as the
 * shared instance, and the gates take their target number from its gain. The pair fixture adds a
 * full scene on top, and seeds the shared random generator before the first step, because that
 * step makes the pair draw its sides and question. Counting tests go frame by frame, animation
 * tests go by the clock, and both then read back labels, positions and alphas.
 */
#include <gtest/gtest.h>

#include "support/TableNames.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/TextLabel.h"
#include "player/PlayerController.h"
#include "road/Gate_Set.h"
#include "road/Gates.h"

using namespace platform;
using Zundral::Gate_Set;
using Zundral::Gates;
using Zundral::ObjectSet;
using Zundral::PlayerController;

namespace {

constexpr float kStep = 0.125f;  // exact in binary, so the clock lands on every checkpoint

using testutil::ByName;
using testutil::DegreesBetween;

// A player whose soul gain is `gain` x sign. Its object stays inactive: only the gain is used.
class GateScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The object is switched off before the controller is added, so the component does not wake on
    // creation. What waking might have provided is therefore filled in by hand: upgrades, level
    // and the shared instance.
    SceneObject* o = engine.CreateObject("Player");
    o->SetActive(false);
    player = o->AddComponent<PlayerController>();
    player->_playerUpgrades = std::make_shared<PlayerUpgrades>();
    player->_playerLevel = 1;
    PlayerController::Instance = player;
    SetGain(150);
  }
  // Replaces the whole list with a single entry, so a later call overrides the 150 set in SetUp.
  void SetGain(float gain) { player->_playerUpgrades->playerUpgradeInfo = {{gain, Vec3(0)}}; }

  /// A gate with a number label, under `parent`.
  Gates* MakeGate(SceneObject* obj, bool isPositive, float value, const std::string& text) {
    Gates* g = obj->AddComponent<Gates>();
    g->_isPositive = isPositive;
    g->gateValue = value;
    g->_gate_Text = engine.CreateObject("Number", obj)->AddComponent<TextLabel>();
    g->_gate_Text->SetText(text);
    return g;
  }

  /// Steps until the scaled clock reads `t` seconds.
  void RunTo(double t) {
    while (engine.GetTime().time + 1e-9 < t) engine.Step(kStep);
  }

  Engine engine;
  PlayerController* player = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The gate number.

struct CountCase {
  const char* name;
  // Decides the label's format, not the direction of the count: with false the number gets a "+"
  // in front, with true it is shown bare. Direction comes from comparing the shown number with the
  // target.
  bool isPositive;
  // Multiplied by the gain to give the target: -1 with a gain of 150 counts to -150.
  float gateValue;
  float gain;
  const char* shown;
  const char* first;   // after the routine's first frame (the frame it starts in)
  // Left empty and not checked when the count is over in one frame.
  const char* second;  // after its second
  const char* last;    // where it ends
  // Counted from 1, where frame 1 is the part of the routine that runs inside StartCoroutine.
  int lastFrame;
};

class GateNumberTest : public GateScene, public ::testing::WithParamInterface<CountCase> {};

TEST_P(GateNumberTest, CountsOneStepAFrameAndStopsAtTheGain) {
  const CountCase& c = GetParam();
  SetGain(c.gain);
  Gates* gate = MakeGate(engine.CreateObject("Gate"), c.isPositive, c.gateValue, c.shown);
  gate->StartCoroutine(gate->SetGatesValue());
  // Read before any engine step, since starting the routine already writes the first number. That
  // is why the loop below begins at frame 2.
  std::vector<std::string> frames{gate->_gate_Text->Text()};
  for (int f = 2; f <= c.lastFrame; ++f) {
    engine.Step(0.016f);
    frames.push_back(gate->_gate_Text->Text());
  }
  EXPECT_EQ(frames[0], c.first);
  if (c.lastFrame >= 2) {
    EXPECT_EQ(frames[1], c.second);
    // The frame before the last must still differ from the end, otherwise a count that arrived
    // early would pass unnoticed.
    EXPECT_NE(frames[frames.size() - 2], c.last);
  }
  EXPECT_EQ(frames.back(), c.last);
  // It has ended: nothing writes the label any more.
  gate->_gate_Text->SetText("+7");
  engine.Step(0.016f);
  EXPECT_EQ(gate->_gate_Text->Text(), "+7");
}

// A step is a 25th of the target's size: 150 gives 6, 100 gives 4, 50 gives 2. A step that would
// overshoot is cut to the target, so from 90 the label shows 94, 98 and then 100 instead of 102.
// From 60 down to 50 it shows 58, 56, 54, 52, 50, which makes five frames.
INSTANTIATE_TEST_SUITE_P(
    Tables, GateNumberTest,
    ::testing::Values(
        CountCase{"PlusPrefixUpTo150", false, 1, 150, "+0", "+6", "+12", "+150", 25},
        CountCase{"DownToMinus150", true, -1, 150, "0", "-6", "-12", "-150", 25},
        CountCase{"StepFourLandsOnTheGain", true, 1, 100, "90", "94", "98", "100", 3},
        CountCase{"EqualShowsAgainInItsOwnFormat", true, 1, 40, "+40", "40", "", "40", 1},
        CountCase{"BelowNewCountsDownFromAbove", false, 1, 50, "+60", "+58", "+56", "+50", 5},
        // Below 25 in size the whole step would be 0 and never arrive: it counts by ones.
        CountCase{"SmallGainCountsByOnes", true, 1, 3, "0", "1", "2", "3", 3},
        CountCase{"FractionalGainShownWhole", true, 1, 2.5f, "0", "1", "2", "2.5", 3}),
    ByName{});

struct KeepCase {
  const char* name;
  const char* shown;
  bool simulation;
  bool noPlayer;
};

class GateNumberKeepTest : public GateScene, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(GateNumberKeepTest, LeavesTheTextAsItIs) {
  const KeepCase& c = GetParam();
  // Must come before the routine starts, because its first part runs at once.
  if (c.noPlayer) PlayerController::Instance.Reset();
  Gates* gate = MakeGate(engine.CreateObject("Gate"), false, 1, c.shown);
  gate->simulationGates = c.simulation;
  gate->StartCoroutine(gate->SetGatesValue());
  // Longer than the 25 frames a full count to 150 takes, so a count that did start would have
  // changed the label by now.
  for (int f = 0; f < 30; ++f) engine.Step(0.016f);
  EXPECT_EQ(gate->_gate_Text->Text(), c.shown);
}

// The first two cases have a readable number and are held back by the gate's flag or the absent
// player. In the rest the text itself is not a signed whole number. "2.5" is among them although a
// count with a fractional gain can end on it.
INSTANTIATE_TEST_SUITE_P(Tables, GateNumberKeepTest,
                         ::testing::Values(KeepCase{"SimulationGate", "+0", true, false},
                                           KeepCase{"NoPlayer", "+0", false, true},
                                           KeepCase{"Empty", "", false, false},
                                           KeepCase{"DecimalPoint", "2.5", false, false},
                                           KeepCase{"Letters", "abc", false, false},
                                           KeepCase{"TrailingLetter", "12a", false, false},
                                           KeepCase{"TwoSigns", "+-6", false, false},
                                           KeepCase{"SignAlone", "+", false, false}),
                         ByName{});

TEST_F(GateScene, AShownTextThatTurnsUnreadableEndsTheCount) {
  // A "+" label on a losing gate shows "+-6", which does not read back as a number.
  Gates* gate = MakeGate(engine.CreateObject("Gate"), false, -1, "+0");
  gate->StartCoroutine(gate->SetGatesValue());
  // The target is -150 and the step 6, so the first number is -6, and the format of this gate puts
  // a "+" before it.
  EXPECT_EQ(gate->_gate_Text->Text(), "+-6");
  engine.Step(0.016f);
  EXPECT_EQ(gate->_gate_Text->Text(), "+-6");
}

TEST_F(GateScene, BookSpinsHalfATurnEveryFiveSecondsTheSameWay) {
  SceneObject* obj = engine.CreateObject("Gate");
  Gates* gate = MakeGate(obj, true, 1, "0");
  SceneObject* book = engine.CreateObject("Book", obj);
  gate->book = book;
  // Starts the gate without moving the clock, so the times below count from 0.
  engine.Step(0);
  // Half a turn in 5 s is 36 degrees a second. The value at 7.5 s tells a continued turn from a
  // swing back: going on gives 270, returning would give 90. At 10 s the full circle is compared
  // as 0.
  for (auto [t, z] :
       {std::pair{2.5, 90.0f}, {5.0, 180.0f}, {7.5, 270.0f}, {10.0, 0.0f}, {12.5, 90.0f}}) {
    RunTo(t);
    EXPECT_LT(DegreesBetween(book->LocalRotation(), EulerToQuat(Vec3(0, 0, z))), 0.05f)
        << "at " << t << " s";
  }
}

// ---------------------------------------------------------------------------------------------
// The gate pair.

class GatePairTest : public GateScene {
 protected:
  // Everything is wired before any engine step, because the pair reads these references when it
  // starts. The base SetUp goes first so that the player exists by then.
  void SetUp() override {
    GateScene::SetUp();
    root = engine.CreateObject("GatePair");
    set = root->AddComponent<Gate_Set>();
    model = engine.CreateObject("Model", root);
    // The positive gate carries its renderer; the negative one's sits on its parent.
    SceneObject* pos = engine.CreateObject("Positive", model);
    posMat = &pos->AddComponent<MeshRenderer>()->material();
    SceneObject* pane = engine.CreateObject("NegativePane", model);
    negMat = &pane->AddComponent<MeshRenderer>()->material();
    SceneObject* neg = engine.CreateObject("Negative", pane);
    positive = MakeGate(pos, false, 1, "+0");
    negative = MakeGate(neg, true, -1, "0");
    posBg = engine.CreateObject("PositiveBg", pos)->AddComponent<InterfaceGroup>();
    negBg = engine.CreateObject("NegativeBg", neg)->AddComponent<InterfaceGroup>();
    set->_model = model;
    set->_positiveGate = pos;
    set->_negativeGate = neg;
    set->_positiveGateBg = posBg;
    set->_negativeGateBg = negBg;
    set->_questionText = engine.CreateObject("Question", root)->AddComponent<TextLabel>();
    // A recognisable text, so a test can tell whether the pair has written a question over it.
    set->_questionText->SetText("authored");
    for (const char* q : {"first?", "second?", "third?"}) {
      ObjectSet entry;
      entry.gainObj = engine.CreateObject("Gain", root);
      entry.loseObj = engine.CreateObject("Lose", root);
      // Hidden at first, so that an object found active later must have been shown by the pair.
      entry.gainObj->SetActive(false);
      entry.loseObj->SetActive(false);
      entry.objectSetQuestion = q;
      set->_objectSet.push_back(entry);
    }
  }

  /// Seeds the shared generator so that the pair draws `r`; returns the question it then picks.
  int SeedFor(int r) {
    // Tries seeds until the first draw is `r`, then makes the second draw to learn the question,
    // and seeds again so the pair repeats both. The draws must keep the pair's order and ranges,
    // and nothing may draw in between. `r` has to be 0 or 1, or the search never ends.
    for (uint32_t s = 1;; ++s) {
      Random::InitState(s);
      if (Random::Range(0, 2) != r) continue;
      int question = Random::Range(0, 3);
      Random::InitState(s);
      return question;
    }
  }

  /// Starts the pair at clock 0 with the seeded draw `r` (1 puts the positive gate at -x).
  void StartWith(int r) {
    SeedFor(r);
    engine.Step(0);
  }

  float X() const { return model->LocalPosition().x; }

  SceneObject* root = nullptr;
  SceneObject* model = nullptr;
  Gate_Set* set = nullptr;
  Gates* positive = nullptr;
  Gates* negative = nullptr;
  InterfaceGroup* posBg = nullptr;
  InterfaceGroup* negBg = nullptr;
  // Kept as addresses so the placement test can check that the pair found these very materials,
  // not equal ones.
  Material* posMat = nullptr;
  Material* negMat = nullptr;
};

class GatePlacementTest : public GatePairTest, public ::testing::WithParamInterface<int> {};

TEST_P(GatePlacementTest, DrawPlacesTheGatesAndPicksTheSides) {
  const int r = GetParam();
  // Called directly instead of through StartWith, because the predicted question is needed below.
  const int question = SeedFor(r);
  engine.Step(0);
  const float posX = r == 1 ? -3.8f : 3.8f;
  EXPECT_FLOAT_EQ(positive->Object().LocalPosition().x, posX);
  EXPECT_FLOAT_EQ(negative->Object().LocalPosition().x, -posX);
  const bool positiveRight = r == 0;
  EXPECT_EQ(set->_rightImg.Get(), positiveRight ? posBg : negBg);
  EXPECT_EQ(set->_leftImg.Get(), positiveRight ? negBg : posBg);
  EXPECT_EQ(set->_rightMat.Get(), positiveRight ? posMat : negMat);
  EXPECT_EQ(set->_leftMat.Get(), positiveRight ? negMat : posMat);
  // Start: the -x side is bare and the model rests there; the materials are untouched.
  EXPECT_FLOAT_EQ(set->_leftImg->alpha, 0);
  EXPECT_FLOAT_EQ(set->_rightImg->alpha, 1);
  EXPECT_FLOAT_EQ(posMat->color.w, 1);
  EXPECT_FLOAT_EQ(negMat->color.w, 1);
  EXPECT_FLOAT_EQ(X(), -3.5f);
  // The question drawn after the sides is shown with its two objects; the others stay hidden.
  const auto& entries = set->_objectSet;
  EXPECT_EQ(set->_questionText->Text(), entries[static_cast<size_t>(question)].objectSetQuestion);
  for (size_t i = 0; i < entries.size(); ++i) {
    const bool chosen = static_cast<int>(i) == question;
    EXPECT_EQ(entries[i].gainObj->ActiveSelf(), chosen) << i;
    EXPECT_EQ(entries[i].loseObj->ActiveSelf(), chosen) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Draws, GatePlacementTest, ::testing::Values(1, 0),
                         [](const auto& p) { return "r" + std::to_string(p.param); });

TEST_F(GatePairTest, NoQuestionsLeavesTheAuthoredText) {
  // Has to happen before the first step, when the question is chosen.
  set->_objectSet.clear();
  StartWith(1);
  EXPECT_EQ(set->_questionText->Text(), "authored");
}

TEST_F(GatePairTest, CycleSlidesEveryTwoAndAHalfSecondsAndDimsTheCoveredSide) {
  StartWith(1);  // left = positive
  struct Check {
    double t;
    float x, left, right;  // background and material alphas of each side
  };
  // Each cycle rests 2 s and slides 7 units in 0.5 s at even speed, so x is 0 at 2.25 s. Alphas
  // switch only when a slide ends: the side the model reaches drops to 0.3 and the other goes to
  // 1. The left side's 0 belongs to the first rest alone; on later returns it is 0.3.
  const Check checks[] = {
      {1.875, -3.5f, 0, 1}, {2.0, -3.5f, 0, 1},   {2.25, 0, 0, 1},        {2.5, 3.5f, 1, 0.3f},
      {4.5, 3.5f, 1, 0.3f}, {4.75, 0, 1, 0.3f},   {5.0, -3.5f, 0.3f, 1},  {7.0, -3.5f, 0.3f, 1},
      {7.25, 0, 0.3f, 1},   {7.5, 3.5f, 1, 0.3f}, {10.0, -3.5f, 0.3f, 1}, {12.5, 3.5f, 1, 0.3f},
  };
  for (const Check& c : checks) {
    RunTo(c.t);
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(X(), c.x, 1e-4f);
    EXPECT_FLOAT_EQ(posBg->alpha, c.left);
    EXPECT_FLOAT_EQ(negBg->alpha, c.right);
    // The materials start at full alpha and follow the backgrounds from the first slide on.
    EXPECT_FLOAT_EQ(posMat->color.w, c.t < 2.5 ? 1 : c.left);
    EXPECT_FLOAT_EQ(negMat->color.w, c.right);
  }
}

struct StopCase {
  const char* name;
  double stopAt;
  float xAtStop, endX, left, right;
};

class GateStopTest : public GatePairTest, public ::testing::WithParamInterface<StopCase> {};

// The end is chosen by the side of 0 the model is on, not by its direction of travel. At 2.125 s
// it is at -1.75 on its way to +3.5, yet it finishes at -3.5.
TEST_P(GateStopTest, FinishesAtTheEndItHeadsForAndKeepsTheAlphas) {
  const StopCase& c = GetParam();
  StartWith(1);
  RunTo(c.stopAt);
  // Makes sure the stop hits the intended moment of the slide; without that the end position would
  // prove nothing.
  ASSERT_NEAR(X(), c.xAtStop, 1e-4f);
  set->StopGateAnimation();
  RunTo(c.stopAt + 0.25);  // 0.2 s of slide, on a frame boundary
  EXPECT_NEAR(X(), c.endX, 1e-4f);
  RunTo(c.stopAt + 10);  // no further cycle
  EXPECT_NEAR(X(), c.endX, 1e-4f);
  EXPECT_FLOAT_EQ(posBg->alpha, c.left);
  EXPECT_FLOAT_EQ(negBg->alpha, c.right);
}

// At 2.375 s the slide is three quarters done: -3.5 + 0.75 x 7 = 1.75. The alphas are still 0 and
// 1 there, since they would change only at the slide's end, and stopping leaves them so.
INSTANTIATE_TEST_SUITE_P(Tables, GateStopTest,
                         ::testing::Values(StopCase{"RestingRight", 3.0, 3.5f, 3.5f, 1, 0.3f},
                                           StopCase{"RestingLeft", 1.0, -3.5f, -3.5f, 0, 1},
                                           StopCase{"SlidePastZero", 2.375, 1.75f, 3.5f, 0, 1},
                                           StopCase{"SlideBeforeZero", 2.125, -1.75f, -3.5f, 0, 1},
                                           StopCase{"SlideBackPastZero", 4.875, -1.75f, -3.5f, 1,
                                                    0.3f}),
                         ByName{});

TEST_F(GatePairTest, SetGatesValueCountsBothGates) {
  StartWith(1);
  set->SetGatesValue();
  // The call above already ran frame 1, so 24 steps complete the 25 frames from 0 to 150.
  for (int f = 1; f < 25; ++f) engine.Step(0.016f);
  EXPECT_EQ(positive->_gate_Text->Text(), "+150");
  EXPECT_EQ(negative->_gate_Text->Text(), "-150");
}

TEST_F(GatePairTest, DestroyedPairEndsItsAnimationAndCountsSilently) {
  StartWith(1);
  RunTo(2.25);
  set->SetGatesValue();
  // Brings the clock to 2.375 s, so the pair is destroyed in mid-slide with both counts
  // unfinished.
  engine.Step(kStep);
  engine.Destroy(root);
  // Runs past several cycle lengths, so a cycle that rebuilt itself after the destruction would
  // show up as an active tween.
  RunTo(12);
  EXPECT_EQ(TweenEngine::Of(engine).ActiveCount(), 0);
}

}  // namespace
