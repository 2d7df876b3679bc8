#include "balance/BalanceBots.h"

#include <cmath>
#include <map>

#include "app/GameSession.h"
#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "engine/core/Log.h"
#include "engine/motion/PathFollower.h"
#include "engine/motion/SplinePath.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Input.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "player/PlayerController.h"
#include "presentation/ButtonAnimator.h"
#include "road/Enemy.h"
#include "road/Gate_Set.h"
#include "road/Gates.h"
#include "road/InteratableCharacter.h"

using namespace platform;
using namespace Zundral;

namespace balance {
namespace {

constexpr float kFrame = 1 / 60.f;
constexpr long kMostFrames = 600L * 60;  // ten minutes a level at most
const Vec2 kRoad(540, 960);              // the screen's middle, away from every button

// What the skilful bot has seen of a sliding gate pair: when its model last came to rest at
// one end, and at which.
struct GateWatch {
  float lastX = 0;
  double restedAt = -1;
  float restedEnd = 0;
};

// What it has seen of a patrolling enemy.
struct EnemyWatch {
  float lastX = 0;
  double restedAt = -1;
};

class LevelPlayer {
 public:
  LevelPlayer(soulroad::GameSession& session, Bot bot) : _session(session), _bot(bot) {}

  LevelRow PlayLevel(int level, bool buy) {
    LevelRow row;
    row.level = level;
    WaitUntilPlayable();
    if (buy) Buy();
    const Ref<GameManager> gm = GameManager::Instance;
    const long start = _frames;
    bool knockedBack = false;
    _gates.clear();
    _enemies.clear();
    while (gm && !gm->_levelEnded && _frames - start < kMostFrames) {
      PlayerController* player = PlayerController::Instance.Get();
      Input& input = Input::Of(E());
      const bool walk = _bot == Bot::HoldOnly || WantsToWalk(*player);
      if (walk && player->_canMove && !player->isScreenHeld) input.QueuePointerDown(kRoad);
      if (!walk && player->isScreenHeld) input.QueuePointerUp(kRoad);
      Step();
      const bool backNow = E().Routines().IsRunning(player->_knockBackroutine);
      if (backNow && !knockedBack) ++row.hits;
      knockedBack = backNow;
    }
    row.seconds = static_cast<double>(_frames - start) * kFrame;
    row.finished = gm && gm->_levelEnded;
    Input::Of(E()).QueuePointerUp(kRoad);
    if (CurrencyManager* coins = gm ? gm->coinManager.Get() : nullptr) {
      row.road = coins->earnings.road;
      row.band = coins->earnings.band;
      row.bonus = coins->earnings.bonus;
      row.spent = coins->earnings.spent;
      row.balance = coins->currencyOwned;
      row.earned = coins->currencyEarnedThisLevel;
    }
    if (PlayerController* player = PlayerController::Instance.Get()) {
      row.power = player->GetPlayerStage();
      row.followers = static_cast<int>(player->playerFollowers.size());
    }
    if (row.finished) Next();
    return row;
  }

 private:
  Engine& E() { return _session.GetEngine(); }
  void Step() {
    _session.Step(kFrame);
    ++_frames;
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Step();
  }
  double Now() const { return static_cast<double>(_frames) * kFrame; }

  void Tap(const std::string& name) {
    SceneObject* o = E().FindShownObject(name);
    if (!o) return;
    const Vec2 at = o->GetComponent<RectTransform>()->ScreenRect().Center();
    Input& input = Input::Of(E());
    input.QueuePointerMove(at);
    input.QueuePointerDown(at);
    Step();
    input.QueuePointerUp(at);
    Step();
  }

  bool Playable() {
    PlayerController* player = PlayerController::Instance.Get();
    GameManager* gm = GameManager::Instance.Get();
    return gm && !gm->_levelEnded && player && player->_canMove;
  }
  void WaitUntilPlayable() {
    for (long f = 0; f < kMostFrames && !Playable(); ++f) Step();
    Run(0.6f);  // the screen cover opens
  }

  // The cheapest upgrade a tap would buy now, again and again, until none is in reach.
  void Buy() {
    for (int bought = 0; bought < 40; ++bought) {
      CurrencyManager* coins = GameManager::Instance->coinManager.Get();
      IncrementalUpgrade* cheapest = nullptr;
      for (auto& ref : coins->_upgradeButtons) {
        IncrementalUpgrade* b = ref.Get();
        if (!b || b->lockButton || !b->buttonAnimator || !b->buttonAnimator->canBeClicked) continue;
        if (b->overlay && b->overlay->ActiveSelf()) continue;
        if (!cheapest || b->cost < cheapest->cost) cheapest = b;
      }
      if (!cheapest) return;
      Tap(cheapest->Object().name);
      // A transformation or a merge runs its course before the next purchase.
      for (int f = 0; f < 10 * 60; ++f) {
        Step();
        bool busy = !Playable();
        for (auto& ref : coins->_upgradeButtons)
          if (ref && ref->lockButton) busy = true;
        if (!busy && f > 30) break;
      }
    }
  }

  void Next() {
    Run(3);
    Tap("ContinueButton");
    auto loaded = [&] { return Playable() && PlayerController::Instance->isAlive; };
    for (long f = 0; f < kMostFrames && !loaded(); ++f) Step();
  }

  float Ahead(PlayerController& player, Vec3 world) {
    SplinePath& road = *player._pathFollower->path;
    float ahead = road.NearestDistance(world) - player._pathFollower->Distance();
    if (ahead < -road.Length() * 0.5f) ahead += road.Length();
    return ahead;
  }

  // The road objects of a kind in play; looked up again every quarter second, as lay-outs
  // come and go.
  template <class T>
  std::vector<Ref<T>>& Candidates(std::vector<Ref<T>>& list) {
    if (_frames < _nextLookUp && !list.empty()) return list;
    list.clear();
    const ObjectPool& pool = ObjectPool::Of(E());
    for (auto& o : E().Objects())
      if (!o->IsDestroyRequested() && !pool.IsIdle(*o))
        if (T* t = o->GetComponent<T>()) list.emplace_back(t);
    return list;
  }
  template <class T>
  T* NearestAhead(PlayerController& player, std::vector<Ref<T>>& list, float from, float* at) {
    T* best = nullptr;
    float bestAhead = 1e9f;
    for (Ref<T>& ref : Candidates(list)) {
      T* t = ref.Get();
      if (!t || !t->Object().ActiveInHierarchy()) continue;
      const float ahead = Ahead(player, t->Object().Position());
      if (ahead >= from && ahead < bestAhead) bestAhead = ahead, best = t;
    }
    *at = bestAhead;
    return best;
  }

  // The skilful bot's choice this frame: walk on, or stand.
  bool WantsToWalk(PlayerController& player) {
    const float speed = player._defaultSpeed;
    // A partner just met, who will accept the player: stand beside it.
    float partnerAt = 0;
    if (_frames >= _nextLookUp) _partners.clear(), _enemyList.clear(), _gateList.clear();
    if (auto* partner = NearestAhead(player, _partners, -12, &partnerAt))
      if (partner->GetPhase() == InteratableCharacter::Phase::Checking &&
          partner->_characterLevel <= player.GetPlayerStage())
        return false;
    float enemyAt = 0, gateAt = 0;
    Enemy* enemy = NearestAhead(player, _enemyList, 1.5f, &enemyAt);
    Gate_Set* gate = NearestAhead(player, _gateList, 0.5f, &gateAt);
    if (_frames >= _nextLookUp) _nextLookUp = _frames + 15;
    if (enemy) WatchEnemy(*enemy);
    if (gate) WatchGate(*gate);
    if (enemy && enemyAt < 7 && (!gate || enemyAt < gateAt)) return EnemyTurnedAway(*enemy);
    if (gate && gateAt < 30) return PositiveOnArrival(*gate, gateAt / speed);
    return true;
  }

  void WatchEnemy(Enemy& enemy) {
    EnemyWatch& w = _enemies[&enemy];
    const float x = enemy._model ? enemy._model->LocalPosition().x : 0;
    if (std::abs(x) >= enemy._XLimit - 0.01f && std::abs(w.lastX) < enemy._XLimit - 0.01f)
      w.restedAt = Now();
    if (std::abs(x) < enemy._XLimit - 0.01f) w.restedAt = -1;
    _enemyMovingOut = std::abs(x) > std::abs(w.lastX) + 1e-4f;
    w.lastX = x;
  }
  // Walking on past an enemy is safe while it walks away from the road's middle, or has just
  // come to rest at an end of its patrol.
  bool EnemyTurnedAway(Enemy& enemy) {
    const EnemyWatch& w = _enemies[&enemy];
    const float x = std::abs(w.lastX);
    if (x > 1.8f && _enemyMovingOut) return true;
    return w.restedAt >= 0 && Now() - w.restedAt < 0.4;
  }

  void WatchGate(Gate_Set& set) {
    GateWatch& w = _gates[&set];
    const float x = set._model ? set._model->LocalPosition().x : 0;
    const float end = set.gateMoveValue - 0.01f;
    if (std::abs(x) >= end && std::abs(w.lastX) < end) {
      w.restedAt = Now();
      w.restedEnd = x > 0 ? 1.0f : -1.0f;
    }
    w.lastX = x;
  }
  // Where the pair's model stands `later` seconds from now, from the cycle it was seen in:
  // 2 s at rest, 0.5 s sliding to the other end, 2 s at rest, 0.5 s back.
  float ModelXAt(const Gate_Set& set, const GateWatch& w, double later) {
    const double phase = std::fmod(Now() + later - w.restedAt, 5.0);
    const float m = set.gateMoveValue, e = w.restedEnd;
    if (phase < 2) return e * m;
    if (phase < 2.5) return e * m * (1 - 2 * static_cast<float>((phase - 2) / 0.5));
    if (phase < 4.5) return -e * m;
    return -e * m * (1 - 2 * static_cast<float>((phase - 4.5) / 0.5));
  }
  // Whether the positive gate will stand across the middle of the road when the player
  // arrives `eta` seconds from now; with a margin either side of that moment.
  bool PositiveOnArrival(Gate_Set& set, float eta) {
    const GateWatch& w = _gates[&set];
    if (w.restedAt < 0) return eta > 0.8f;  // not yet seen come to rest: walk up and watch
    const float positiveX = set._positiveGate ? set._positiveGate->LocalPosition().x : 0;
    for (double t : {eta - 0.2, static_cast<double>(eta), eta + 0.2})
      if (std::abs(ModelXAt(set, w, t) + positiveX) > 3.0f) return false;
    return true;
  }

  soulroad::GameSession& _session;
  Bot _bot;
  long _frames = 0;
  std::map<const Gate_Set*, GateWatch> _gates;
  std::map<const Enemy*, EnemyWatch> _enemies;
  bool _enemyMovingOut = false;
  std::vector<Ref<InteratableCharacter>> _partners;
  std::vector<Ref<Enemy>> _enemyList;
  std::vector<Ref<Gate_Set>> _gateList;
  long _nextLookUp = 0;
};

}  // namespace

std::vector<LevelRow> Play(const BotRun& run) {
  Log::SetQuiet(true);
  soulroad::SessionOptions options;
  options.prefsInMemory = true;
  options.seed = run.seed;
  soulroad::GameSession session(options);
  LevelPlayer player(session, run.bot);
  std::vector<LevelRow> rows;
  for (int level = 1; level <= run.levels; ++level) {
    rows.push_back(player.PlayLevel(level, run.buy));
    if (!rows.back().finished) break;
  }
  Log::SetQuiet(false);
  return rows;
}

}  // namespace balance
