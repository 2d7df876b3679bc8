// The tween engine driven by a real Engine, stepped by hand with fixed frame times.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/tween/TweenEngine.h"

using namespace platform;

namespace {

// Creates tweens, steps an engine by fixed frame times and checks the values, callback counts and
// handle states that result. The fixture tests share one engine, tween engine and box per test,
// while the later tests build local engines so that two runs can be compared. Tween steps happen
// after the components' Update within a frame, so when a tween is created or changed decides which
// frame first shows it. Values written through setters land in test locals, which have to outlive
// the tweens that capture them. Expected numbers follow from frames times frame length, with exact
// equality where a tween must land on its end value.
constexpr float kTol = 1e-4f;

// Runs a function in its Update, i.e. during the frame but before the tween phase.
class RunInUpdate : public Component {
 public:
  // Runs once: Update empties it before the call, so the action may install a new one for the next
  // frame.
  std::function<void()> action;
  void Update() override {
    if (action) std::exchange(action, nullptr)();
  }
};

// Tallies filled by Count; the callbacks keep a reference, so a Counts must stay alive as long as
// its tween can still run.
struct Counts {
  int start = 0, update = 0, complete = 0;
};

class TweenTest : public ::testing::Test {
 protected:
  // Some frames here are long (up to 2 s): keep the game clock from clamping them.
  TweenTest() { engine.GetTime().maximumDeltaTime = 10; }

  // Declaration order matters: tweens and box are initialised from engine, so it has to come
  // first.
  Engine engine;
  TweenEngine& tweens = TweenEngine::Of(engine);
  SceneObject* box = engine.CreateObject("Box");

  void Run(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }
  // Game time, which follows timeScale, not the sum of the frame times passed to Run.
  double Now() const { return engine.GetTime().time; }
  // A linear float tween of `value` from its current value.
  Tween FloatTo(float& value, float to, float seconds) {
    // The empty target ties the tween to no object, so neither Kill by target nor a destroyed
    // object ends it. The lambdas refer to the caller's variable, which must outlive the tween.
    return tweens
        .Float(
            {}, [&value] { return value; }, [&value](float v) { value = v; }, to, seconds)
        .SetEase(Ease::Linear);
  }
  // Replaces nothing but the three callbacks and hands back the same handle, so more settings can
  // be chained.
  static Tween& Count(Tween& t, Counts& c) {
    return t.OnStart([&c] { ++c.start; }).OnUpdate([&c] { ++c.update; }).OnComplete([&c] {
      ++c.complete;
    });
  }
};

// --- timing ---

TEST_F(TweenTest, CreatedBeforeAFrameMovesInItAndCompletesOnTime) {
  float v = 0;
  Counts c;
  Tween t = FloatTo(v, 1, 0.5f);
  Count(t, c);
  // 0.25 s of 0.5 s is half the way; the second such frame reaches the end exactly, hence the
  // exact comparison with 1 there.
  Run(1, 0.25f);
  EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_EQ(c.start, 1);
  EXPECT_TRUE(t.IsActive());
  Run(1, 0.25f);
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(c.complete, 1);
  EXPECT_FALSE(t.IsActive());
  Run(2);
  EXPECT_EQ(c.update, 2);  // nothing after completion
}

TEST_F(TweenTest, CreatedDuringAFrameGetsAZeroFirstStep) {
  float v = 0;
  auto* host = box->AddComponent<RunInUpdate>();
  // The action runs in Update, before that frame's tween phase. Counting the frame's 0.25 s would
  // move v at once, although the tween did not exist when the frame began.
  host->action = [&] { FloatTo(v, 1, 1); };
  Run(1, 0.25f);
  EXPECT_EQ(v, 0.0f);
  Run(1, 0.25f);
  EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST_F(TweenTest, CreatedInACallbackFirstMovesInTheNextFrame) {
  float a = 0, b = 0;
  // Counts writes rather than looking at b, because a zero-length first step would also leave b at
  // 0.
  int bWrites = 0;
  FloatTo(a, 1, 0.5f).OnComplete([&] {
    tweens.Value({}, 0, 1, 0.5f, [&](float x) { b = x, ++bWrites; }).SetEase(Ease::Linear);
  });
  // The first tween completes in the second frame, inside the tween phase. The new one is not
  // touched until the third frame, where 0.25 s of 0.5 s gives 0.5.
  Run(2, 0.25f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(bWrites, 0);
  Run(1, 0.25f);
  EXPECT_FLOAT_EQ(b, 0.5f);
}

// One tween is made before the frame and one during its Update; the zero first step of the latter
// must still be enough to finish a tween of no length.
TEST_F(TweenTest, ZeroSecondTweenLandsInItsFirstFrame) {
  Counts c;
  Tween before = tweens.MoveX(box, 3, 0);
  Count(before, c);
  auto* host = engine.CreateObject("Host")->AddComponent<RunInUpdate>();
  Tween during;
  host->action = [&] { during = tweens.MoveY(box, 4, 0); };
  Run(1);
  EXPECT_EQ(box->Position(), Vec3(3, 4, 0));
  EXPECT_EQ(c.start, 1);
  EXPECT_EQ(c.complete, 1);
  EXPECT_FALSE(before.IsActive());
  EXPECT_FALSE(during.IsActive());
}

TEST_F(TweenTest, StartValueIsTakenAfterTheDelay) {
  Counts c;
  Tween t = tweens.MoveX(box, 10, 1).SetDelay(1).SetEase(Ease::Linear);
  Count(t, c);
  // Only 0.5 s of the 1 s delay has passed, so moving the box now must still change the start
  // value.
  Run(1, 0.5f);
  EXPECT_EQ(c.start, 0);
  box->SetPosition({4, 0, 0});
  // The delay is used up exactly at the end of this frame: the tween starts from x = 4 with no
  // time left to move. The next 0.5 s goes halfway from 4 to 10, which is 7.
  Run(1, 0.5f);
  EXPECT_EQ(c.start, 1);
  EXPECT_FLOAT_EQ(box->Position().x, 4);
  Run(1, 0.5f);
  EXPECT_FLOAT_EQ(box->Position().x, 7);
  Run(1, 0.5f);
  EXPECT_EQ(box->Position().x, 10.0f);
  EXPECT_EQ(c.complete, 1);
}

TEST_F(TweenTest, PausedTweenDoesNotAdvance) {
  float v = 0;
  Tween t = FloatTo(v, 1, 1);
  Run(1, 0.25f);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  // These four frames add up to a full second, enough to finish the tween if pausing did not hold
  // its time.
  Run(4, 0.25f);
  EXPECT_FLOAT_EQ(v, 0.25f);
  t.Play();
  Run(1, 0.25f);
  EXPECT_FLOAT_EQ(v, 0.5f);
}

// With the game clock stopped, the unscaled tween gains 0.25 per frame and ends in the fourth,
// while the scaled one stays active at its start value.
TEST_F(TweenTest, UnscaledTweenRunsUnderTimeScaleZero) {
  engine.GetTime().timeScale = 0;
  float scaled = 0, unscaled = 0;
  Tween s = FloatTo(scaled, 1, 1);
  Tween u = FloatTo(unscaled, 1, 1).SetUnscaled();
  Run(3, 0.25f);
  EXPECT_FLOAT_EQ(unscaled, 0.75f);
  Run(1, 0.25f);
  EXPECT_EQ(unscaled, 1.0f);
  EXPECT_FALSE(u.IsActive());
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_TRUE(s.IsActive());
}

// With SetSpeedBased the last number given to the tween is a speed. The distance (3, 4, 0) is 5
// long, so 5 per second takes 1 s; going from 0 to -6 at 3 per second takes 2 s, so the sign must
// not matter; a rotation is timed by its largest axis, 90 / 45 = 2 s.
TEST_F(TweenTest, SpeedBasedDurationComesFromTheDistance) {
  struct Case {
    const char* name;
    std::function<Tween(TweenEngine&, SceneObject*, float&)> make;
    float seconds;
  };
  const Case cases[] = {
      {"move 5 units at 5/s",
       [](TweenEngine& e, SceneObject* o, float&) {
         return e.Move(o, {3, 4, 0}, 5);
       },
       1},
      {"float by 6 at 3/s",
       [](TweenEngine& e, SceneObject*, float& v) {
         return e.Float(
             {}, [&v] { return v; }, [&v](float x) { v = x; }, -6, 3);
       },
       2},
      {"largest axis 90 deg at 45/s",
       [](TweenEngine& e, SceneObject* o, float&) {
         return e.LocalRotate(o, {0, 90, 30}, 45);
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine local;
    TweenEngine& e = TweenEngine::Of(local);
    SceneObject* o = local.CreateObject("o");
    float v = 0;
    Tween t = c.make(e, o, v).SetSpeedBased();
    // Adding 0.5 before the cast rounds to the nearest frame count, so a quotient just below 10
    // does not become 9.
    int frames = static_cast<int>(c.seconds / 0.1f + 0.5f);
    // Stops one frame short, so the checks pin the end to a single frame: still active before it,
    // finished after it.
    for (int i = 0; i < frames - 1; ++i) local.Step(0.1f);
    EXPECT_TRUE(t.IsActive());
    local.Step(0.1f);
    EXPECT_FALSE(t.IsActive());
  }
}

// --- values ---

TEST(TweenEase, ValuesAtStartMiddleAndEnd) {
  struct Case {
    Ease ease;
    float mid;
  };
  // The Out curves mirror the In curves, so their middles add up to 1, as 0.25 and 0.75 do for the
  // quadratic pair. The Back curves leave the range 0 to 1 on purpose, and symmetric InOut curves
  // pass through 0.5.
  const Case cases[] = {
      {Ease::Linear, 0.5f},     {Ease::InQuad, 0.25f},       {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},  {Ease::InCubic, 0.125f},     {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f}, {Ease::InSine, 0.2928932f},  {Ease::OutSine, 0.7071068f},
      {Ease::InOutSine, 0.5f},  {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f},
      {Ease::InOutBack, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    // Both ends are compared exactly, since tweens rely on them to land on their end values
    // without rounding; only the middle has a tolerance.
    EXPECT_EQ(EaseValue(c.ease, 0), 0.0f);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.mid, 1e-5f);
    EXPECT_EQ(EaseValue(c.ease, 1), 1.0f);
  }
}

// No ease is set here; halfway through, OutQuad gives 1 - 0.5 * 0.5 = 0.75, where a linear tween
// would give 0.5.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  float v = 0;
  tweens.Value({}, 0, 1, 1, [&](float x) { v = x; });
  Run(1, 0.5f);
  EXPECT_FLOAT_EQ(v, 0.75f);
}

TEST_F(TweenTest, LoopsLandExactlyOnTheirEndValues) {
  struct Case {
    LoopType type;
    int loops;
    float atOneAndAQuarter, end;
  };
  // After 1.25 s the second loop is a quarter done: Restart shows 0.25, Yoyo is on its way back at
  // 0.75, and Incremental adds to the finished loop for 1.25. An even number of Yoyo loops ends at
  // the start value, an odd number at the target.
  const Case cases[] = {
      {LoopType::Restart, 2, 0.25f, 1},
      {LoopType::Yoyo, 2, 0.75f, 0},
      {LoopType::Yoyo, 3, 0.75f, 1},
      {LoopType::Incremental, 3, 1.25f, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " x" << c.loops);
    float v = 0;
    Counts n;
    Tween t = tweens.Value({}, 0, 1, 1, [&](float x) { v = x; })
                  .SetEase(Ease::Linear)
                  .SetLoops(c.loops, c.type);
    Count(t, n);
    Run(5, 0.25f);
    EXPECT_FLOAT_EQ(v, c.atOneAndAQuarter);
    // A loop takes 4 frames and 5 have run, so this stops one frame before the end: with 3 loops,
    // 5 + 6 = 11 of 12.
    Run(4 * c.loops - 6, 0.25f);
    EXPECT_TRUE(t.IsActive());
    Run(1, 0.25f);
    EXPECT_EQ(v, c.end);
    EXPECT_EQ(n.complete, 1);
    // Start and completion belong to the whole tween, not to its single loops.
    EXPECT_EQ(n.start, 1);
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, RotationShortestVersusFullWay) {
  struct Case {
    const char* name;
    Vec3 to;
    RotateMode mode;
    float halfway, end;  // z read back, in [0, 360)
  };
  // Going back 90 degrees is at -45 halfway, read as 315; the full way to 270 is at 135. Turning
  // to -359.5 is at -179.75 halfway, read as 180.25, and ends at 0.5, a place the shortest way
  // would reach by turning only half a degree.
  const Case cases[] = {
      {"shortest goes back 90", {0, 0, 270}, RotateMode::Shortest, 315, 270},
      {"full way goes on 270", {0, 0, 270}, RotateMode::FullWay, 135, 270},
      {"full way turns once", {0, 0, -359.5f}, RotateMode::FullWay, 180.25f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The box is shared by all cases, so the angle left by the previous one has to be cleared
    // before the next tween takes its start value.
    box->SetLocalEulerAngles({0, 0, 0});
    tweens.LocalRotate(box, c.to, 1, c.mode).SetEase(Ease::Linear);
    Run(1, 0.5f);
    EXPECT_NEAR(box->LocalEulerAngles().z, c.halfway, 1e-3f);
    Run(1, 0.5f);
    EXPECT_NEAR(box->LocalEulerAngles().z, c.end, 1e-3f);
  }
}

TEST_F(TweenTest, EndlessIncrementalRotationKeepsSpinning) {
  Tween t =
      tweens.Rotate(box, {0, 0, 180}, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
  // 2.5 loops of 180 degrees make 450, which reads as 90. The 100 frames further down add 50
  // loops, 9000 degrees or 25 whole turns, so the angle reads the same again, with a wider
  // tolerance for the larger sum.
  Run(5, 0.5f);
  EXPECT_NEAR(box->EulerAngles().z, 90, 1e-3f);  // 450 degrees turned
  Run(100, 0.5f);
  EXPECT_TRUE(t.IsActive());
  EXPECT_NEAR(box->EulerAngles().z, 90, 1e-2f);  // 9450 degrees
}

TEST_F(TweenTest, TransformTweensWriteTheirEndValues) {
  SceneObject* parent = engine.CreateObject("Parent");
  parent->SetPosition({10, 0, 0});
  // Passing false keeps the local position, so the box now sits at world x = 10 and world and
  // local tweens have different targets.
  box->SetParent(parent, false);
  tweens.Move(box, {1, 2, 3}, 0.5f);
  tweens.MoveZ(box, -4, 0.5f);  // created later: its z wins
  tweens.Scale(box, 2, 0.5f);
  Run(5);
  EXPECT_NEAR(glm::length(box->Position() - Vec3(1, 2, -4)), 0, kTol);
  EXPECT_EQ(box->LocalScale(), Vec3(2));
  // Only local y is tweened, so the world x reached above must survive it.
  tweens.LocalMoveY(box, 5, 0.2f);
  Run(2);
  EXPECT_EQ(box->LocalPosition().y, 5.0f);
  EXPECT_NEAR(box->Position().x, 1, kTol);
}

TEST_F(TweenTest, LookAtAimsFromWhereTheObjectIsAtStart) {
  tweens.LookAt(box, {10, 0, 0}, 0.5f).SetDelay(0.5f);
  Run(1, 0.25f);
  // Moved during the delay: seen from here the target (10, 0, 0) lies along (1, 0, 1). A direction
  // taken at creation, from the origin, would give (1, 0, 0).
  box->SetPosition({0, 0, -10});
  Run(3, 0.25f);
  EXPECT_NEAR(glm::length(box->Forward() - glm::normalize(Vec3(1, 0, 1))), 0, kTol);
}

TEST_F(TweenTest, UpdatesRunInCreationOrderEvenInRecycledSlots) {
  float v = 0;
  // Start and end are the same, so each tween writes one constant and v shows which of them wrote
  // last in the frame.
  auto writer = [&](float value) {
    return tweens.Value({}, value, value, 10, [&v](float x) { v = x; });
  };
  Tween a = writer(1);
  writer(2);
  a.Kill();
  writer(3);  // may take a's slot, still updates after the second
  Run(1);
  EXPECT_EQ(v, 3.0f);
}

// --- sequences ---

TEST_F(TweenTest, SequenceIntervalThenMoveEndsOnTime) {
  // The whole sequence lasts 2 + 0.5 = 2.5 s, or 25 frames of 0.1 s. The checks after 19, 24 and
  // 25 frames fall inside the interval, inside the move and on the end.
  Counts c;
  Sequence s = tweens.NewSequence();
  s.AppendInterval(2).Append(tweens.MoveX(box, 5, 0.5f).SetEase(Ease::Linear));
  s.OnComplete([&] { ++c.complete; });
  Run(19);
  EXPECT_EQ(box->Position().x, 0.0f);
  Run(5);
  EXPECT_GT(box->Position().x, 0.0f);
  EXPECT_LT(box->Position().x, 5.0f);
  EXPECT_EQ(c.complete, 0);
  Run(1);
  EXPECT_EQ(box->Position().x, 5.0f);
  EXPECT_EQ(c.complete, 1);
  EXPECT_FALSE(s.IsActive());
}

// The joined z move starts with the y move at 0.5 s, not at the start of the sequence, so x runs
// alone first and the total is 1.5 s.
TEST_F(TweenTest, JoinRunsWithTheLastAppended) {
  tweens.NewSequence()
      .Append(tweens.MoveX(box, 1, 0.5f).SetEase(Ease::Linear))
      .Append(tweens.MoveY(box, 1, 1).SetEase(Ease::Linear))
      .Join(tweens.MoveZ(box, 1, 1).SetEase(Ease::Linear));
  Run(2, 0.25f);
  EXPECT_EQ(box->Position(), Vec3(1, 0, 0));
  Run(2, 0.25f);
  EXPECT_FLOAT_EQ(box->Position().y, 0.5f);
  EXPECT_FLOAT_EQ(box->Position().z, 0.5f);
  Run(2, 0.25f);
  EXPECT_EQ(box->Position(), Vec3(1, 1, 1));
}

TEST_F(TweenTest, InsertAndCallbackAndChildDelayKeepTheirPlaces) {
  // Start times are stored negated to tell them from the callback's, so one list shows both the
  // order and the kind of event.
  std::vector<double> fired;
  tweens.NewSequence()
      .Append(tweens.MoveX(box, 1, 1))
      .AppendCallback([&] { fired.push_back(Now()); })
      .Insert(0.5f,
              tweens.MoveY(box, 1, 0.5f).SetDelay(0.25f).OnStart([&] { fired.push_back(-Now()); }));
  // Quarter-second frames put 0.75 s and 1.0 s on frame ends, so the recorded times can be
  // compared directly.
  Run(8, 0.25f);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_DOUBLE_EQ(fired[0], -0.75);  // inserted at 0.5, then its own delay
  EXPECT_DOUBLE_EQ(fired[1], 1.0);
}

// One 2 s frame covers all three half-second moves. Each child must finish before the next one
// reads its start value, giving starts of 0, 1, 2 and ends of 1, 2, 3; the fixture's raised
// maximumDeltaTime lets the whole frame count.
TEST_F(TweenTest, LongFrameRunsEachChildToItsEndInOrder) {
  std::vector<float> startsAt, endsAt;
  Sequence s = tweens.NewSequence();
  for (int i = 1; i <= 3; ++i)
    s.Append(tweens.MoveX(box, static_cast<float>(i), 0.5f)
                 .OnStart([&] { startsAt.push_back(box->Position().x); })
                 .OnComplete([&] { endsAt.push_back(box->Position().x); }));
  Run(1, 2.0f);
  EXPECT_EQ(startsAt, (std::vector<float>{0, 1, 2}));
  EXPECT_EQ(endsAt, (std::vector<float>{1, 2, 3}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceLoopsLandOnTheirEndValues) {
  struct Case {
    LoopType type;
    int loops;
    Vec3 midSecondLoop, end;
  };
  // A round lasts 2 s, x first and then y, and the middle check is 0.5 s into the second. Restart
  // has put y back to 0 and x at 0.5; Yoyo plays backwards, so y is the one moving and x still
  // holds 1; Incremental goes on from (1, 1) to x = 1.5.
  const Case cases[] = {
      {LoopType::Restart, 2, {0.5f, 0, 0}, {1, 1, 0}},
      {LoopType::Yoyo, 2, {1, 0.5f, 0}, {0, 0, 0}},
      {LoopType::Incremental, 3, {1.5f, 1, 0}, {3, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    box->SetPosition({0, 0, 0});
    Counts n;
    Sequence s = tweens.NewSequence()
                     .Append(tweens.MoveX(box, 1, 1).SetEase(Ease::Linear))
                     .Append(tweens.MoveY(box, 1, 1).SetEase(Ease::Linear))
                     .SetLoops(c.loops, c.type);
    s.OnComplete([&] { ++n.complete; });
    Run(5, 0.5f);
    EXPECT_NEAR(glm::length(box->Position() - c.midSecondLoop), 0, kTol);
    // Again one frame short of the end, at 4 frames per round.
    Run(4 * c.loops - 6, 0.5f);
    EXPECT_TRUE(s.IsActive());
    Run(1, 0.5f);
    EXPECT_EQ(box->Position(), c.end);
    EXPECT_EQ(n.complete, 1);
  }
}

TEST_F(TweenTest, NestedSequencePlaysInsideItsParent) {
  Sequence inner = tweens.NewSequence()
                       .Append(tweens.MoveX(box, 1, 0.5f).SetEase(Ease::Linear))
                       .Append(tweens.MoveX(box, 0, 0.5f).SetEase(Ease::Linear))
                       .SetLoops(2);
  // The timeline is 1 s of waiting, two inner rounds of 1 s and a 1 s move of y: 4 s, or 8 frames
  // of 0.5 s. Each check below lies on the boundary of a child.
  Sequence outer = tweens.NewSequence().AppendInterval(1).Append(inner).Append(
      tweens.MoveY(box, 1, 1).SetEase(Ease::Linear));
  Run(3, 0.5f);
  EXPECT_EQ(box->Position().x, 1.0f);
  Run(1, 0.5f);
  EXPECT_EQ(box->Position().x, 0.0f);  // first inner loop over, second starts from 0
  Run(1, 0.5f);
  EXPECT_EQ(box->Position().x, 1.0f);
  Run(1, 0.5f);
  EXPECT_EQ(box->Position(), Vec3(0, 0, 0));
  Run(2, 0.5f);
  EXPECT_EQ(box->Position(), Vec3(0, 1, 0));
  EXPECT_FALSE(outer.IsActive());
  EXPECT_FALSE(inner.IsActive());
}

// --- killing ---

TEST_F(TweenTest, KillByTarget) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete" : "plain");
    // The passes share the box, so its position and scale are reset; otherwise the completed
    // values of one pass would be the start of the next.
    box->SetPosition({0, 0, 0});
    box->SetLocalScale(Vec3(1));
    SceneObject* other = engine.CreateObject("Other");
    Counts c;
    Tween move = tweens.Move(box, {4, 0, 0}, 1);
    Count(move, c);
    tweens.Scale(box, 3, 1);
    Tween keep = tweens.Move(other, {1, 1, 1}, 1);
    Tween child = tweens.MoveY(box, 2, 1);
    tweens.NewSequence().Append(child);  // not the box's: Kill(box) leaves it
    Run(1);
    // Counts the move and the scale only: keep has another target, and child now belongs to a
    // sequence that has no target.
    EXPECT_EQ(tweens.Kill(box, complete), 2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(keep.IsActive());
    EXPECT_TRUE(child.IsActive());
    // Only a completing kill reports completion and jumps to the end values; a plain kill leaves
    // the box where the last frame put it.
    EXPECT_EQ(c.complete, complete ? 1 : 0);
    if (complete) {
      EXPECT_EQ(box->Position().x, 4.0f);
      EXPECT_EQ(box->LocalScale(), Vec3(3));
    } else {
      EXPECT_LT(box->Position().x, 4.0f);
      EXPECT_LT(box->LocalScale().x, 3.0f);
    }
    // Ends keep and the sequence as well, so the next pass counts from nothing.
    tweens.KillAll();
    EXPECT_EQ(tweens.ActiveCount(), 0);
  }
}

TEST_F(TweenTest, KillSequenceByItsTargetAndById) {
  Tween child = tweens.MoveX(box, 1, 1);
  Sequence s = tweens.NewSequence(box).Append(child);
  tweens.Value({}, 0, 1, 1, [](float) {}).SetId(7);
  tweens.Value({}, 0, 1, 1, [](float) {}).SetId(7);
  // The sequence was created with the box as its target and counts as one, although its child
  // targets the box too.
  EXPECT_EQ(tweens.Kill(box), 1);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(child.IsActive());  // owned by the sequence
  EXPECT_EQ(tweens.KillById(7), 2);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
  Counts c, sibling;
  Tween move = tweens.Move(box, {5, 0, 0}, 1);
  Count(move, c);
  Tween fade = tweens.Value(box, 0, 1, 1, [&c](float) { ++c.update; });
  SceneObject* other = engine.CreateObject("Other");
  float v = 0;
  // The sequence has no target of its own, so losing the box must end only the child that moves
  // it: the joined and later children still have to play.
  Sequence s = tweens.NewSequence()
                   .Append(tweens.MoveX(box, 3, 1))
                   .Join(tweens.MoveX(other, 3, 1))
                   .Append(FloatTo(v, 1, 0.5f));
  Tween after = FloatTo(v, 2, 0.1f);
  Count(after, sibling);
  s.Append(after);
  Run(1);
  engine.Destroy(box);
  Run(1);  // the box goes at the end of this frame
  // Cleared only after the frame in which the box goes, as callbacks up to then are legitimate.
  c = {};
  // The sequence needs 1 + 0.5 + 0.1 = 1.6 s and has had 0.2 s, so 3 more seconds leave ample room
  // for the remaining children to finish.
  Run(30);
  EXPECT_EQ(c.update + c.complete, 0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(other->Position().x, 3.0f);
  EXPECT_EQ(sibling.complete, 1);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, KillingFromCallbacksIsSafe) {
  float v = 0;
  Counts self;
  Tween t = FloatTo(v, 1, 1);
  // Killed in its first update, so it is updated once and never completes.
  t.OnUpdate([&] { ++self.update, t.Kill(); }).OnComplete([&] { ++self.complete; });

  // A child ends its own sequence; the next child never runs.
  int later = 0;
  // The callback refers to this handle, so s has to exist before the child is appended. Ending the
  // sequence there must keep the second move from starting in the same frame's leftover time or
  // later, leaving x at 1.
  Sequence s = tweens.NewSequence();
  s.Append(tweens.MoveX(box, 1, 0.2f).OnComplete([&] {
     s.Kill();
   })).Append(tweens.MoveX(box, 2, 0.2f).OnStart([&] { ++later; }));

  // Completing from inside the completion does not complete twice.
  int twice = 0;
  // The completing kill arrives while the tween is already completing; running its callback again
  // would recurse.
  Tween u = FloatTo(v, 1, 0.1f);
  u.OnComplete([&] { ++twice, u.Kill(true); });

  Run(10);
  EXPECT_EQ(self.update, 1);
  EXPECT_EQ(self.complete, 0);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(box->Position().x, 1.0f);
  EXPECT_EQ(twice, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, SequenceRebuiltFromItsOwnCompletionKeepsCycling) {
  int cycles = 0;
  // A std::function so that the completion can call it by reference; it has to outlive the
  // sequences it builds.
  std::function<void()> build = [&] {
    Sequence s = tweens.NewSequence(box);
    s.Append(tweens.Scale(box, 1.2f, 0.2f))
        .Append(tweens.Scale(box, 1.0f, 0.2f))
        .AppendCallback([&] { ++cycles; })
        .OnComplete([&] { build(); });
  };
  build();
  // A round lasts 0.4 s, or 4 frames, and its successor starts moving in the following frame, so
  // 40 frames make exactly 10 rounds.
  Run(40);
  EXPECT_EQ(cycles, 10);
  // Just the newly built sequence: its two child tweens are not counted separately.
  EXPECT_EQ(tweens.ActiveCount(), 1);
  EXPECT_EQ(tweens.Kill(box), 1);
}

TEST_F(TweenTest, StaleHandlesDoNothing) {
  float v = 0;
  Tween old = FloatTo(v, 1, 0.1f);
  Run(1);
  ASSERT_FALSE(old.IsActive());
  Tween fresh = FloatTo(v, 5, 1);  // may reuse the slot
  old.Kill();
  // Setters on a handle whose tween has ended must neither fail nor reach the tween that may now
  // use its slot.
  old.SetDelay(100).Pause();
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_TRUE(fresh.IsPlaying());
  Tween empty;
  empty.Kill(true);
  EXPECT_FALSE(empty.IsActive());

  // Outlives its engine. The engine created afterwards may hold its first tween in the same slot,
  // so the handle must not mistake that tween for its own.
  Tween orphan;
  {
    Engine gone;
    orphan = TweenEngine::Of(gone).Value({}, 0, 1, 1, [](float) {});
  }
  Engine later;
  Tween next = TweenEngine::Of(later).Value({}, 0, 1, 1, [](float) {});
  orphan.Kill();
  EXPECT_FALSE(orphan.IsActive());
  EXPECT_TRUE(next.IsActive());
}

}  // namespace

// --- a running tween changed in the middle of the frame loop ---

// A tween changed by the setter of a tween updated before it in the same frame must play as
// if the change had been made earlier in that frame (in an Update, on the same clock), and the
// change must show: the frame loop's copy of the tween is stale by then.
TEST(TweenChangedMidFrame, PlaysAsIfChangedEarlierInTheFrame) {
  struct Case {
    const char* name;
    std::function<void(Tween&, int& updates)> change;
  };
  const std::vector<Case> cases = {
      {"pause", [](Tween& t, int&) { t.Pause(); }},
      {"kill", [](Tween& t, int&) { t.Kill(); }},
      {"kill completing", [](Tween& t, int&) { t.Kill(true); }},
      {"ease", [](Tween& t, int&) { t.SetEase(Ease::InCubic); }},
      {"loops", [](Tween& t, int&) { t.SetLoops(3, LoopType::Yoyo); }},
      {"delay", [](Tween& t, int&) { t.SetDelay(0.5f); }},
      {"unscaled", [](Tween& t, int&) { t.SetUnscaled(); }},
      {"on update", [](Tween& t, int& updates) { t.OnUpdate([&updates] { ++updates; }); }},
  };
  enum class When { Never, InUpdate, FromSetter };
  constexpr int kChangeFrame = 5;
  // Plays two tweens for 20 frames at time scale 0.5, making the change to the second in frame
  // kChangeFrame; the second's values, then how often its OnUpdate ran.
  auto play = [](const Case& c, When when) {
    Engine engine;
    engine.GetTime().timeScale = 0.5f;
    auto* runner = engine.CreateObject("Runner")->AddComponent<RunInUpdate>();
    TweenEngine& tweens = TweenEngine::Of(engine);
    int frame = 0, updates = 0;
    float first = 0, second = 0;
    std::vector<float> seen;
    // Declared before the first tween, whose setter refers to it, and assigned after it, because
    // creation order makes the first tween update before this one.
    Tween victim;
    tweens.Value({}, 0, 1, 10, [&](float v) {
      first = v;
      if (when == When::FromSetter && frame == kChangeFrame) c.change(victim, updates);
    });
    // Game time advances 0.05 s per frame at half speed, so the 20 frames cover one 1 s loop and
    // the change comes about a quarter of the way in.
    victim = tweens.Value({}, 0, 4, 1, [&](float v) { second = v; }).SetLoops(-1);
    for (frame = 0; frame < 20; ++frame) {
      if (when == When::InUpdate && frame == kChangeFrame)
        runner->action = [&] { c.change(victim, updates); };
      engine.Step(0.1f);
      seen.push_back(second);
    }
    // Added to the values so that the case which only sets OnUpdate, and moves nothing, can differ
    // from an unchanged run.
    seen.push_back(static_cast<float>(updates));
    return seen;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> changed = play(c, When::FromSetter);
    EXPECT_EQ(changed, play(c, When::InUpdate));
    // Guards the comparison above: two runs that both ignored the change would be equal as well.
    EXPECT_NE(changed, play(c, When::Never));
  }
}

// A small setter is called from the frame loop's copy of its tween, and the copies move when
// tweens created meanwhile outgrow their room: the setter must still see its own state after
// creating many tweens, whether it is held by value (a pointer) or not (a larger capture).
TEST(TweenSetterState, SurvivesTweensCreatedByTheSetter) {
  struct Sink {
    TweenEngine* tweens = nullptr;
    // Negative until the setter has run once, which is how grow recognises the first call.
    float value = -1;
    bool created = false;
  };
  auto grow = [](Sink& s) {
    // The first value comes the long way; the second from the frame loop's copy.
    if (s.value < 0 || std::exchange(s.created, true)) return;
    for (int i = 0; i < 1000; ++i) s.tweens->Value({}, 0, 1, 1, [](float) {});
  };
  auto play = [&](auto makeSetter) {
    Engine engine;
    Sink sink{&TweenEngine::Of(engine)};
    // Two steps of 0.25 s bring the linear value to 0.5, written after grow returns, so it arrives
    // only if the capture is still intact by then.
    sink.tweens->Value({}, 0, 1, 1, makeSetter(sink)).SetEase(Ease::Linear);
    engine.Step(0.25f);
    engine.Step(0.25f);
    return sink.value;
  };
  EXPECT_NEAR(play([&](Sink& s) {
                return [p = &s, grow](float v) {
                  grow(*p);
                  p->value = v;
                };
              }),
              0.5f, kTol);
  EXPECT_NEAR(play([&](Sink& s) {
                // The array only makes the capture larger. It is zero-filled, so adding pad[0]
                // leaves the result alone but reads the capture after the tweens were created.
                return [p = &s, grow, pad = std::array<double, 4>{}](float v) {
                  grow(*p);
                  p->value = v + static_cast<float>(pad[0]);
                };
              }),
              0.5f, kTol);
}

// A field tweened directly plays exactly as the same tween through a setter, from the value the
// field holds when the tween starts, and stops with its target.
TEST(TweenField, PlaysLikeASetter) {
  struct Case {
    Ease ease;
    int loops;
    LoopType type;
    float delay;
  };
  // Over the 2 s played, the first case keeps looping, the second is still running because 0.2 + 3
  // * 0.7 = 2.3 s, and the third has finished at 1.4 s.
  const Case cases[] = {
      {kDefaultEase, -1, LoopType::Restart, 0},
      {Ease::Linear, 3, LoopType::Yoyo, 0.2f},
      {Ease::InOutBack, 2, LoopType::Restart, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    Engine engine;
    TweenEngine& tweens = TweenEngine::Of(engine);
    SceneObject* owner = engine.CreateObject("Owner");
    float field = 0.5f, viaSetter = 0.5f;
    tweens.Float(owner, &field, 2, 0.7f)
        .SetEase(c.ease)
        .SetLoops(c.loops, c.type)
        .SetDelay(c.delay);
    tweens
        .Float(
            owner, [&] { return viaSetter; }, [&](float v) { viaSetter = v; }, 2, 0.7f)
        .SetEase(c.ease)
        .SetLoops(c.loops, c.type)
        .SetDelay(c.delay);
    // Changed from 0.5 after both tweens were created, so a start value taken at creation would
    // show.
    field = viaSetter = 1;  // both start from the value at their start
    for (int i = 0; i < 40; ++i) {
      engine.Step(0.05f);
      // Exact equality, not a tolerance: both ways must yield the same float in every frame,
      // including the delay and the end.
      ASSERT_EQ(field, viaSetter) << "frame " << i;
    }
    engine.Destroy(owner);
    engine.Step(0.05f);
    // Read after the step in which the owner goes, since the field may still move in that frame.
    const float last = field;
    engine.Step(0.05f);
    EXPECT_EQ(field, last);
  }
}
