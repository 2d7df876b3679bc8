/*
 * Shifts the row once at start by -xLimit, 0 or xLimit: with 4.5, x = 2 becomes -2.5, 2 or 6.5.
 */
#include "road/NPC_Set.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/Random.h"
#include "engine/scene/SceneObject.h"

using namespace platform;

void NPC_Set::Start() {
  const float offsets[3] = {-xLimit, 0, xLimit};
  float shift = offsets[Random::Range(0, 3)];
  SceneObject& row = Object();
  Vec3 p = row.LocalPosition();
  row.SetLocalPosition(Vec3(p.x + shift, p.y, p.z));
}
