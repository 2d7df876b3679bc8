/*
 * Prints what the played scene holds and how a run goes, for a person to read; the tests set no
 * expectations of their own. Each starts a session through the fixture, then goes through the
 * lists that All returns, which leave out copies idle in the object pool.
 */
#include "support/PlayedScene.h"
#include <cstdio>
namespace scene {
class Explore : public PlayedScene {};
TEST_F(Explore, World) {
  Start();
  printf("road length %.1f start dist %.1f\n", RoadLength(), Distance());
  for (auto* s : All<Gate_Set>()) printf("gateset %s at d=%.1f x=%.1f\n", IsSimulationSet(*s)?"sim":"pair", DistanceOf(s->Object().Position()), s->Object().Position().x);
  for (auto* s : All<Enemy>()) printf("enemy at d=%.1f\n", DistanceOf(s->Object().Position()));
  for (auto* s : All<InteratableCharacter>()) printf("partner at d=%.1f pos %.1f %.1f\n", DistanceOf(s->Object().Position()), s->Object().Position().x, s->Object().Position().z);
  int n=0; for (auto* s : All<NPC>()) { (void)s; n++; }
  printf("npcs %d objects %zu\n", n, E().Objects().size());
  // Lateral is the gap between the character and the road point nearest to it, so a difference in
  // height counts too.
  for (auto* s : All<NPC>()) printf("npc d=%.1f lateral %.2f\n", DistanceOf(s->Object().Position()), glm::distance(s->Object().Position(), Road().PositionAt(DistanceOf(s->Object().Position()))));
}
}
namespace scene {
TEST_F(Explore, Lap) {
  Start();
  Hold();
  float lastD = Distance(); int frame=0;
  bool lastRock = true; int64_t lastCoins = Coins().currencyOwned;
  // Runs after every frame, and reports the rock and the coins only when they change. It captures
  // the locals by reference, so they must outlive the Run below.
  onFrame = [&] {
    frame++;
    float d = Distance();
    bool rock = Player()._rock->ActiveSelf();
    if (rock != lastRock) printf("t=%.1f d=%.1f rock %d\n", E().GetTime().time, d, rock);
    lastRock = rock;
    if (Coins().currencyOwned != lastCoins) printf("t=%.1f d=%.1f coins %lld\n", E().GetTime().time, d, (long long)Coins().currencyOwned);
    lastCoins = Coins().currencyOwned;
    // At 60 frames a second this gives one line a second while movement is off.
    if (!Player()._canMove && frame % 60 == 0) printf("t=%.1f d=%.1f cannot move, walking=%d follow=%d\n", E().GetTime().time, d, Player().isScreenHeld, Player()._pathFollower->follow);
    lastD = d;
  };
  Run(200);
  int dead=0; for (auto* n : All<NPC>()) dead += !n->_isAlive;
  printf("dead %d partners %zu travelled %.1f\n", dead, All<InteratableCharacter>().size(), Travelled());
  for (auto* s : All<Gate_Set>()) printf("gateset %s at d=%.1f active %d\n", IsSimulationSet(*s)?"sim":"pair", DistanceOf(s->Object().Position()), s->Object().ActiveSelf());
}
}
#include "road/Ragdoll.h"
namespace scene {
TEST_F(Explore, Ragdoll) {
  Start();
  GoTo(75); Hold();
  // Samples 40 times, 3 frames (0.05 s) apart, which covers 2 s of play.
  for (int i=0;i<40;i++) { Frames(3); for (auto* r : All<Ragdoll>()) { printf("t=%.2f ragdoll root %.1f %.1f %.1f bone0 %.1f %.1f %.1f player z %.1f\n", E().GetTime().time, r->Object().Position().x, r->Object().Position().y, r->Object().Position().z, r->_bones[0]->Position().x, r->_bones[0]->Position().y, r->_bones[0]->Position().z, Player().Object().Position().z); } }
}
}
