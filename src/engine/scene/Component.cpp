/*
 * Passes a component's enabling and routines on to its engine, which runs the hooks and keeps
 * routines under the component's life id.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace platform {

Engine& Component::GetEngine() const { return _object->GetEngine(); }

bool Component::IsActiveAndEnabled() const {
  return _enabled && _object && _object->ActiveInHierarchy() && !_destroyRequested;
}

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  Engine& engine = GetEngine();
  if (enabled) {
    // During a build only the flag changes; WakeTree runs the hooks once the outermost build ends.
    if (_object->ActiveInHierarchy() && !engine.IsBuilding()) engine.ActivateComponent(this);
  } else {
    // OnDisable follows only if OnEnable was called since the last one.
    engine.DeactivateComponent(this);
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  // Like a deactivated object, one that is not active cannot run routines.
  if (!_object->ActiveInHierarchy() || _destroyRequested) return {};
  Engine& engine = GetEngine();
  return engine.Routines().Start(GetLifeId(), std::move(routine), engine.GetTime());
}

void Component::StopCoroutine(RoutineHandle handle) { GetEngine().Routines().Stop(handle); }

// Routines begun before a RenewLifeId are not matched.
void Component::StopAllCoroutines() { GetEngine().Routines().StopOwnedBy(GetLifeId()); }

}  // namespace platform
