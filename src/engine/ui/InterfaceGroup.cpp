/*
 * Answers what the groups on an object and its ancestors add up to, walking up the parents afresh
 * at each call, so a changed field counts at once. Disabled groups and those about to be destroyed
 * are skipped; with none left, alpha is 1 and both flags are true.
 */
#include "engine/ui/InterfaceGroup.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace platform {
namespace {

// Calls f on each enabled group from the object up to the root, stopping when f says so.
template <class F>
void ForEachGroupUp(const SceneObject& object, F&& f) {
  for (const SceneObject* o = &object; o; o = o->Parent())
    for (auto& c : o->Components())
      if (auto* g = ComponentCast<InterfaceGroup>(c.get());
          g && g->Enabled() && !g->IsDestroyRequested())
        if (!f(*g)) return;
}

}  // namespace

float InterfaceGroup::EffectiveAlpha(const SceneObject& object) {
  float a = 1;
  ForEachGroupUp(object, [&](const InterfaceGroup& g) {
    a *= std::clamp(g.alpha, 0.0f, 1.0f);
    return true;
  });
  return a;
}

bool InterfaceGroup::IsInteractable(const SceneObject& object) {
  bool result = true;
  // The assignment is also the answer to the walk: the first false is kept and stops it.
  ForEachGroupUp(object, [&](const InterfaceGroup& g) { return result = g.interactable; });
  return result;
}

bool InterfaceGroup::BlocksRaycasts(const SceneObject& object) {
  bool result = true;
  ForEachGroupUp(object, [&](const InterfaceGroup& g) { return result = g.blocksRaycasts; });
  return result;
}

}  // namespace platform
