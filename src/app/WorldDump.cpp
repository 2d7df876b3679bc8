#include "app/WorldDump.h"

#include <vector>

#include "app/Json.h"
#include "engine/anim/Animator.h"
#include "engine/motion/PathFollower.h"
#include "engine/motion/SplinePath.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Engine.h"
#include "engine/ui/TextLabel.h"
#include "player/PlayerController.h"
#include "road/Enemy.h"
#include "road/Gate_Set.h"
#include "road/Gates.h"
#include "road/InteratableCharacter.h"
#include "road/NPC.h"
#include "road/Ragdoll.h"

using namespace platform;
using Zundral::PlayerController;

namespace soulroad {
namespace {

// World x above this is the hell side of the road.
constexpr float kHellSideX = 75;

// The fields every road object has; the caller closes the object after its own fields.
void BeginEntry(JsonWriter& w, const char* kind, const SceneObject& o, const SplinePath* road) {
  Vec3 at = o.Position();
  w.BeginObject();
  w.Key("kind").String(kind);
  w.Key("side").String(at.x <= kHellSideX ? "heaven" : "hell");
  w.Key("position").Numbers({at.x, at.y, at.z});
  // Where on the road the object stands: what `goto` takes to reach it.
  w.Key("distance").Number(road ? road->NearestDistance(at) : 0);
  w.Key("active").Bool(o.ActiveInHierarchy());
}

void WriteGate(JsonWriter& w, const SceneObject* gateObject, const PlayerController& player) {
  Zundral::Gates* gate = gateObject ? gateObject->GetComponent<Zundral::Gates>() : nullptr;
  if (!gate) return;
  w.BeginObject();
  w.Key("positive").Bool(gate->gateValue == 1);
  w.Key("value").Number(player.CalculatePlayerGain(gate->gateValue));
  w.Key("text").String(gate->_gate_Text ? gate->_gate_Text->Text() : "");
  Vec3 at = gateObject->Position();
  w.Key("position").Numbers({at.x, at.y, at.z});
  w.EndObject();
}

bool IsSimulationPair(const Zundral::Gate_Set& set) {
  for (const SceneObject* g : {set._positiveGate.Get(), set._negativeGate.Get()})
    if (auto* gate = g ? g->GetComponent<Zundral::Gates>() : nullptr; gate && gate->simulationGates)
      return true;
  return false;
}

// One entry of a side's level-object list: a gate pair, a simulation gate or an enemy.
void WriteLevelObject(JsonWriter& w, const SceneObject& o, const PlayerController& player,
                      const SplinePath* road) {
  if (auto* set = o.GetComponent<Zundral::Gate_Set>()) {
    BeginEntry(w, IsSimulationPair(*set) ? "simulationGate" : "gatePair", o, road);
    w.Key("gates").BeginArray();
    WriteGate(w, set->_positiveGate.Get(), player);
    WriteGate(w, set->_negativeGate.Get(), player);
    w.EndArray();
  } else if (auto* enemy = o.GetComponent<Zundral::Enemy>()) {
    BeginEntry(w, "enemy", o, road);
    w.Key("animation").String(enemy->_animator ? enemy->_animator->CurrentState() : "");
  } else {
    BeginEntry(w, "other", o, road);
  }
  w.EndObject();
}

}  // namespace

void WriteWorld(JsonWriter& w, Engine& engine) {
  w.Key("world").BeginArray();
  PlayerController* player = PlayerController::Instance.Get();
  PathFollower* follower = player ? player->_pathFollower.Get() : nullptr;
  const SplinePath* road = follower ? follower->path.Get() : nullptr;
  if (player)
    for (auto* side : {&player->_levelObjectsHeaven, &player->_levelObjectsHell})
      for (auto& ref : *side)
        if (SceneObject* o = ref.Get()) WriteLevelObject(w, *o, *player, road);

  // Partners and bystanders are in no list: ask the scene, in creation order. Copies waiting
  // in the pool are not on the road.
  const ObjectPool& pool = ObjectPool::Of(engine);
  std::vector<Zundral::InteratableCharacter*> partners;
  engine.FindObjectsOfType(partners, true);
  for (auto* partner : partners) {
    if (pool.IsIdle(partner->Object())) continue;
    BeginEntry(w, "partner", partner->Object(), road);
    w.Key("requiredLevel").Int(partner->_characterLevel);
    w.Key("state").String(Zundral::InteratableCharacter::PhaseName(partner->GetPhase()));
    w.EndObject();
  }
  std::vector<Zundral::NPC*> bystanders;
  engine.FindObjectsOfType(bystanders, true);
  for (auto* npc : bystanders) {
    BeginEntry(w, "bystander", npc->Object(), road);
    w.Key("alive").Bool(npc->_isAlive);
    w.Key("ragdoll").Bool(static_cast<bool>(npc->RagdollCopy()));
    w.EndObject();
  }

  if (SceneObject* rock = player ? player->_rock.Get() : nullptr) {
    BeginEntry(w, "rock", *rock, road);
    w.Key("shown").Bool(rock->ActiveSelf());
    w.EndObject();
  }
  w.EndArray();
}

}  // namespace soulroad
