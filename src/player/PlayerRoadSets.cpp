#include <algorithm>

#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"
#include "player/PlayerController.h"
#include "road/Gate_Set.h"
#include "road/Gates.h"
#include "road/InteratableCharacter.h"

using namespace platform;

namespace Zundral {
namespace {

// A copy at the top level standing at the point's local placement. Copies come from the pool
// as new ones would be, so a lay-out after the first ones builds nothing.
SceneObject* PlaceAt(ObjectPool& pool, const Template& tmpl, const SceneObject& point) {
  SceneObject* copy = pool.SpawnAsNew(tmpl, Vec3(0), Quat(1, 0, 0, 0));
  if (!copy) return nullptr;
  copy->SetPosition(point.LocalPosition());
  copy->SetLocalEulerAngles(point.LocalEulerAngles());
  return copy;
}

// The most points of one kind that a lay-out of the side has.
template <class Points>
int MostPoints(const std::vector<PlayerController::SpawnPoints>& layouts, Points field) {
  size_t most = 0;
  for (const auto& layout : layouts) most = std::max(most, (layout.*field).size());
  return static_cast<int>(most);
}

}  // namespace

void PlayerController::PrewarmRoadSets() {
  // Both sides stand at once, each with its largest lay-out at worst. (A partner of an earlier
  // lay-out that still stands when its side is laid out again is rare: it has left by then
  // unless the player stood still for a long time, and the pool builds one then.)
  ObjectPool& pool = ObjectPool::Of(GetEngine());
  auto need = [&](auto field) {
    return MostPoints(spawnPointsHeaven, field) + MostPoints(spawnPointsHell, field);
  };
  pool.Prewarm(_enemyObj, need(&SpawnPoints::_enemy_SpawnPoints));
  pool.Prewarm(_gateObj, need(&SpawnPoints::_gate_SpawnPoints));
  pool.Prewarm(_simulationgateObj, need(&SpawnPoints::_simulationgate_SpawnPoints));
  pool.Prewarm(_interactableObj, need(&SpawnPoints::_interactable_SpawnPoints));
}

void PlayerController::SetLevel(int set) {
  ObjectPool& pool = ObjectPool::Of(GetEngine());
  if (_rock) _rock->SetActive(true);
  bool heaven = set == 0;
  auto& objects = heaven ? _levelObjectsHeaven : _levelObjectsHell;
  auto& gates = heaven ? _gatesHeaven : _gatesHell;
  const auto& layouts = heaven ? spawnPointsHeaven : spawnPointsHell;
  // Put back as built; the lists keep their room for the next lay-out.
  for (auto& o : objects)
    if (o) pool.Despawn(o.Get());
  objects.clear();
  gates.clear();
  // A side with no authored lay-out has nothing to place.
  if (layouts.empty()) return;
  const SpawnPoints& layout =
      layouts[static_cast<size_t>(Random::Range(0, static_cast<int>(layouts.size())))];
  _gate_SpawnPoints = layout._gate_SpawnPoints;
  _simulationgate_SpawnPoints = layout._simulationgate_SpawnPoints;
  _enemy_SpawnPoints = layout._enemy_SpawnPoints;
  _interactable_SpawnPoints = layout._interactable_SpawnPoints;

  for (auto& point : _enemy_SpawnPoints)
    if (SceneObject* copy = point ? PlaceAt(pool, _enemyObj, *point) : nullptr)
      objects.emplace_back(copy);
  for (auto& point : _gate_SpawnPoints) {
    SceneObject* copy = point ? PlaceAt(pool, _gateObj, *point) : nullptr;
    if (!copy) continue;
    objects.emplace_back(copy);
    gates.emplace_back(copy->GetComponent<Gate_Set>());
  }
  for (auto& point : _simulationgate_SpawnPoints)
    if (SceneObject* copy = point ? PlaceAt(pool, _simulationgateObj, *point) : nullptr)
      objects.emplace_back(copy);
  // Partners leave by their own routine; a later lay-out does not remove them, and puts no
  // second partner on a spot where one still stands.
  std::erase_if(_partnersOnRoad, [](const Ref<InteratableCharacter>& p) { return !p; });
  for (auto& point : _interactable_SpawnPoints) {
    if (!point || PartnerStandsAt(point->LocalPosition())) continue;
    SceneObject* copy = PlaceAt(pool, _interactableObj, *point);
    if (auto* partner = copy ? copy->GetComponent<InteratableCharacter>() : nullptr)
      _partnersOnRoad.emplace_back(partner);
  }
  RefreshGateValues();
}

bool PlayerController::PartnerStandsAt(Vec3 spot) const {
  constexpr float kSameSpot = 1.0f;  // world units; partner spots lie metres apart
  for (auto& partner : _partnersOnRoad)
    if (partner && glm::distance(partner->Object().Position(), spot) < kSameSpot) return true;
  return false;
}

void PlayerController::RefreshGateValues() {
  // The gates show what passing them is worth now: after a lay-out, a new follower or a new
  // level, each counts its number to the current soul gain. Simulation gates do not count;
  // they show their worth at once.
  for (auto* side : {&_gatesHeaven, &_gatesHell})
    for (auto& set : *side)
      if (set && set->Object().ActiveInHierarchy()) set->SetGatesValue();
  for (auto* side : {&_levelObjectsHeaven, &_levelObjectsHell})
    for (auto& object : *side) {
      Gate_Set* set = object ? object->GetComponent<Gate_Set>() : nullptr;
      if (!set) continue;
      for (const SceneObjectRef* half : {&set->_positiveGate, &set->_negativeGate})
        if (Gates* gate = *half ? (*half)->GetComponent<Gates>() : nullptr;
            gate && gate->simulationGates)
          gate->ShowWorthNow();
    }
}

}  // namespace Zundral
