// Levels of one lap of the road each, in the real game scene, played as a player would (walking,
// stopping beside partners and to buy upgrades, going on to the next level), with what must
// hold everywhere checked on every frame: whatever the runner's path crosses is met, the balance
// and the band stay in range, partners never share a spot and a lap does not grow the scene.
#include <cmath>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/pool/PoolPrewarm.h"
#include "engine/time/RoutineScheduler.h"
#include "presentation/ButtonAnimator.h"
#include "presentation/LevelEndScreenBase.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

class LapTest : public PlayedScene {
 protected:
  /// Whether the player went past `at` (plus a margin) going forward between two frames.
  bool Passed(float at, double travelledBefore, double travelledNow) {
    const double from = _start + travelledBefore - at - 2, to = _start + travelledNow - at - 2;
    return std::floor(to / RoadLength()) > std::floor(from / RoadLength());
  }
  void Fault(const std::string& what) {
    if (_faults.size() < 20)
      _faults.push_back("t=" + std::to_string(E().GetTime().time) + " " + what);
  }
  bool Interactable(const char* button) {
    return E().FindObject(button)->GetComponent<ButtonAnimator>()->canBeClicked;
  }
  bool KnockedBack() { return E().Routines().IsRunning(Player()._knockBackroutine); }
  /// The scene's objects but the player's own (whose band grows as it is bought).
  size_t SceneSize() {
    size_t player = 0;
    std::function<void(const SceneObject&)> count = [&](const SceneObject& o) {
      ++player;
      for (const SceneObject* c : o.Children()) count(*c);
    };
    count(Player().Object());
    return E().Objects().size() - player;
  }

  /// What the road holds now, gathered every half second rather than every frame.
  template <class T>
  void Gather(std::vector<std::pair<Ref<T>, float>>& into) {
    into.clear();
    for (T* t : All<T>()) into.emplace_back(t, DistanceOf(t->Object().Position()));
  }
  void Gather() {
    Gather(_gates);
    Gather(_partners);
    _enemies.clear();
    for (Enemy* e : All<Enemy>()) _enemies.emplace_back(e);
  }
  void CheckFrame(double before, double now);

  float _start = 0;
  std::vector<std::string> _faults;
  // Gathered every half second, with where they stand along the road (they do not move); an
  // object destroyed since reads as empty.
  std::vector<std::pair<Ref<Gate_Set>, float>> _gates;
  std::vector<std::pair<Ref<InteratableCharacter>, float>> _partners;
  std::vector<std::pair<Ref<NPC>, float>> _bystanders;
  std::vector<Ref<Enemy>> _enemies;
  float _rockAt = 0;
  int _overlapFrames = 0;
};

void LapTest::CheckFrame(double before, double now) {
  PlayerController& p = Player();
  if (Coins().currencyOwned < 0) Fault("negative balance");
  if (p.playerFollowers.size() > p._followerPoints.size()) Fault("band larger than its slots");
  for (size_t i = 0; i < _partners.size(); ++i)
    for (size_t j = i + 1; j < _partners.size(); ++j) {
      InteratableCharacter *a = _partners[i].first.Get(), *b = _partners[j].first.Get();
      if (a && b && glm::distance(a->Object().Position(), b->Object().Position()) < 1)
        Fault("two partners on one spot");
    }
  if (now <= before) return;  // standing or knocked back: nothing is passed

  for (auto& [set, at] : _gates) {
    if (!set || !Passed(at, before, now)) continue;
    if (IsSimulationSet(*set)) {
      // The soul-collection sequence shows the gate's soul stream and leaves it on.
      Gates* a = set->_positiveGate->GetComponent<Gates>();
      Gates* b = set->_negativeGate->GetComponent<Gates>();
      if (!a->effect->ActiveSelf() && !b->effect->ActiveSelf()) Fault("simulation gate skipped");
    } else if (set->Object().ActiveSelf()) {
      Fault("gate pair passed unpaid");
    }
  }
  for (auto& [partner, at] : _partners)
    if (partner && Passed(at, before, now) &&
        partner->GetPhase() == InteratableCharacter::Phase::Waiting)
      Fault("partner passed unmet");
  for (auto& [npc, at] : _bystanders) {
    if (!npc || !Passed(at, before, now)) continue;
    float lateral = glm::distance(npc->Object().Position(), Road().PositionAt(at));
    if (lateral < 1.1f && npc->_isAlive) Fault("bystander in the way left standing");
  }
  if (Passed(_rockAt, before, now) && p._rock->ActiveSelf()) Fault("rock kept");
  // Nobody walks through an enemy: touching one knocks the player back within a few frames.
  bool touching = false;
  for (auto& enemy : _enemies) {
    if (!enemy) continue;
    Vec3 d = enemy->_model->Position() - p.Object().Position();
    touching = touching || std::hypot(d.x, d.z) < 1.0f;
  }
  _overlapFrames = touching && !KnockedBack() ? _overlapFrames + 1 : 0;
  if (_overlapFrames > 3) Fault("walked through an enemy");
}

TEST_F(LapTest, ThreeLevelsOfALapEachMeetEverythingOnTheWay) {
  options.seed = 7;
  StoreInt("PlayerLevel", 5);  // partners ask for 4, 5 or 6: some accept, some refuse
  StoreString("CoinsOwned", "600");
  Start();

  int frame = 0, stops = 0;
  size_t levelObjects = 0, mostObjects = 0;
  double before = 0;
  onFrame = [&] {
    // Between two levels the old scene is gone before the new one wakes.
    if (!PlayerController::Instance || !GameManager::Instance) return;
    if (++frame % 30 == 0) Gather();
    double now = Travelled();
    CheckFrame(before, now);
    before = now;
    mostObjects = std::max(mostObjects, SceneSize());
  };

  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_EQ(Manager()._levelIndex, level - 1);
    // The level builds the copies its bystanders' deaths will take from the pool over its first
    // frames: the scene has its size once they are all there.
    for (int f = 0; f < 60; ++f)
      if (auto* prewarm = E().FindObjectOfType<PoolPrewarm>(); prewarm && !prewarm->Done())
        Frames(1);
    _start = Distance();
    before = Travelled();
    Gather(_bystanders);  // the level's rows stay for the whole level
    ASSERT_FALSE(_bystanders.empty());
    _rockAt = DistanceOf(Player()._rock->Position());
    Gather();
    levelObjects = SceneSize();
    mostObjects = levelObjects;

    Hold();
    while (!Manager()._levelEnded) {
      ASSERT_LT(Travelled() - before, 1.2 * RoadLength()) << "the lap ends at the start line";
      // Stop beside a partner on every other level, and let it react.
      bool meeting = !Player().interatableCharacters.empty() && level % 2 == 1;
      // And every 25 s of play, stop and buy what can be bought.
      bool shopping = frame % (25 * 60) == 0;
      if ((meeting || shopping) && Player()._canMove && Player().isScreenHeld) {
        ++stops;
        Release();
        Run(meeting ? 4.0f : 0.5f);
        for (const char* button : {"AddFollowerButton", "MergeButton", "PowerButton"})
          if (Player()._canMove && Interactable(button)) Tap(button);
        Run(1.5f);
        Hold();
      }
      Frames(1);
      if (!Player().isScreenHeld && Player()._canMove) Hold();  // let go by a soul scene
    }
    // Back at the start line: the level is won once, and the player stands. Once the last
    // ragdolls and souls of the lap are gone (5 s), the scene holds about as many objects as
    // at the lap's start: nothing the road laid out was left behind.
    Run(5.5f);
    EXPECT_TRUE(Manager()._winScreen->Object().ActiveSelf());
    EXPECT_FALSE(Player().isScreenHeld);
    EXPECT_FALSE(Player()._pathFollower->follow);
    EXPECT_LE(SceneSize(), levelObjects + levelObjects / 50);
    EXPECT_LE(mostObjects, levelObjects + levelObjects / 4) << "while it played";
    Ref<GameManager> ended(&Manager());
    Release();
    Tap("ContinueButton");
    Run(2.5f);  // the cover, the loader and the new scene
    ASSERT_FALSE(ended) << "the scene was reloaded";
    EXPECT_EQ(Prefs().GetInt("LevelIndex", 0), level);
  }
  std::ostringstream faults;
  for (auto& f : _faults) faults << f << "\n";
  EXPECT_TRUE(_faults.empty()) << faults.str();
  EXPECT_GT(stops, 3);
  EXPECT_FALSE(Player().playerFollowers.empty()) << "the band grew on the way";
}

}  // namespace
}  // namespace scene
