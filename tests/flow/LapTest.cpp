// Full laps of the road in the real game scene, played as a player would (walking, stopping
// beside partners and to buy upgrades), with what must hold everywhere checked on every frame:
// whatever the runner's path crosses is met, the balance and the band stay in range, partners
// never share a spot and the scene does not grow from lap to lap.
#include <cmath>
#include <sstream>

#include "platform/Animator.h"
#include "platform/RoutineScheduler.h"
#include "presentation/ButtonAnimator.h"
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

TEST_F(LapTest, ThreeLapsMeetEverythingOnTheWay) {
  options.seed = 7;
  StoreInt("PlayerLevel", 5);  // partners ask for 4, 5 or 6: some accept, some refuse
  StoreString("CoinsOwned", "600");
  Start();
  _start = Distance();
  Gather(_bystanders);  // the level's rows stay for the whole scene
  ASSERT_FALSE(_bystanders.empty());
  _rockAt = DistanceOf(Player()._rock->Position());
  Gather();

  size_t firstLapObjects = 0, lastLapObjects = 0;
  int frame = 0, lap = 0, stops = 0;
  double before = Travelled();
  onFrame = [&] {
    if (++frame % 30 == 0) Gather();
    double now = Travelled();
    CheckFrame(before, now);
    before = now;
    size_t objects = E().Objects().size();
    if (lap == 0) firstLapObjects = std::max(firstLapObjects, objects);
    lastLapObjects = std::max(lastLapObjects, objects);
  };

  const int laps = 3;
  Hold();
  while (Travelled() < laps * RoadLength()) {
    ASSERT_LT(E().GetTime().time, 900) << "three laps take far less";
    int lapNow = static_cast<int>(Travelled() / RoadLength());
    if (lapNow != lap) lap = lapNow, lastLapObjects = 0;
    // Stop beside a partner on every other lap, and let it react.
    bool meeting = !Player().interatableCharacters.empty() && lap % 2 == 1;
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
  std::ostringstream faults;
  for (auto& f : _faults) faults << f << "\n";
  EXPECT_TRUE(_faults.empty()) << faults.str();
  EXPECT_GT(stops, 3);
  EXPECT_FALSE(Player().playerFollowers.empty()) << "the band grew on the way";
  // The scene holds about as many objects on the last lap as on the first.
  EXPECT_LE(lastLapObjects, firstLapObjects + firstLapObjects / 10);
}

}  // namespace
}  // namespace scene
