/*
 * Runs small animation state machines on a normalised clock. AnimationSystem calls Advance on its
 * registered controllers, which moves the clip time on, lets at most one set trigger switch the
 * state through Enter, and then runs the IK hooks. States refer to their triggers by index, and
 * _setTriggers mirrors how many triggers are set, so code that changes a trigger's flag must keep
 * that count in step. Float parameters are independent of the states and change only through the
 * SetFloat forms or a restore.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/InternedName.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace platform {
namespace {

// CurrentState returns a reference, so the "no state" answer needs a string that outlives the
// call.
const std::string kNoState;

// Critically damped spring step (the usual smooth-damp approximation of exp(-omega*dt)), with
// a guard that stops it overshooting the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Example: smoothTime 0.1 and dt 0.02 give omega 20, x 0.4 and decay 0.670, close to exp(-0.4).
  // Starting at rest from 0 towards 1, the output is 1 + (-1 - 0.4) * 0.670 = 0.06 and the
  // velocity rises to about 5.4.
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when a rising value has passed the target, when a falling one has reached or passed it,
  // and when the value already stood on the target without rising above it. Dropping the velocity
  // keeps the next step from carrying on past.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0;
  }
  return output;
}

// Fraction in [0, 1); floor alone can round a tiny negative up to exactly 1.
float Wrap01(float t) {
  // floor rounds down for negatives too, so backward playback wraps: -0.25 becomes 0.75.
  float w = t - std::floor(t);
  return w >= 1.0f ? 0.0f : w;
}

}  // namespace

void Animator::AddState(std::string name, float lengthSeconds, bool loop) {
  if (HasState(name)) return;
  // Must come before the push below, which moves `name` away.
  int trigger = FindOrAddTrigger(name);
  // The minimum length keeps Advance from dividing by zero.
  _states.push_back({std::move(name), std::max(lengthSeconds, 1e-4f), loop, trigger});
  if (_current < 0) Enter(0, 0);
}

int Animator::FindState(std::string_view name) const {
  for (size_t i = 0; i < _states.size(); ++i)
    if (_states[i].name == name) return static_cast<int>(i);
  return -1;
}

int Animator::FindTrigger(std::string_view name) const {
  for (size_t i = 0; i < _triggers.size(); ++i)
    if (_triggers[i].name == name) return static_cast<int>(i);
  return -1;
}

// The returned index, unlike a reference, stays good when the vector grows; new triggers are only
// appended, so the indices held by states keep their meaning.
int Animator::FindOrAddTrigger(std::string_view name) {
  int i = FindTrigger(name);
  if (i >= 0) return i;
  _triggers.push_back({std::string(name), false});
  return static_cast<int>(_triggers.size()) - 1;
}

int Animator::ParamId(std::string_view name) { return InternedName(name).Id(); }

// The reference holds only until the next parameter is added, since push_back may move the whole
// vector. Use it at once and do not store it.
Animator::FloatParam& Animator::FindOrAddFloat(int paramId) {
  for (auto& f : _floats)
    if (f.id == paramId) return f;
  _floats.push_back({0, 0, paramId});
  return _floats.back();
}

void Animator::SetTrigger(std::string_view name) {
  Trigger& trig = _triggers[static_cast<size_t>(FindOrAddTrigger(name))];
  // Setting a trigger that is already set must not count twice, or the count would never return to
  // zero.
  if (!trig.set) ++_setTriggers;
  trig.set = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (int i = FindTrigger(name); i >= 0 && _triggers[static_cast<size_t>(i)].set) {
    _triggers[static_cast<size_t>(i)].set = false;
    --_setTriggers;
  }
}

bool Animator::IsTriggerSet(std::string_view name) const {
  int i = FindTrigger(name);
  return i >= 0 && _triggers[static_cast<size_t>(i)].set;
}

void Animator::SetFloat(std::string_view name, float value) {
  FloatParam& f = FindOrAddFloat(ParamId(name));
  f.value = value;
  f.velocity = 0;
}

void Animator::SetFloat(std::string_view name, float target, float dampTime, float deltaTime) {
  Damp(FindOrAddFloat(ParamId(name)), target, dampTime, deltaTime);
}

void Animator::SetFloat(int paramId, float target, float dampTime, float deltaTime) {
  Damp(FindOrAddFloat(paramId), target, dampTime, deltaTime);
}

void Animator::Damp(FloatParam& f, float target, float dampTime, float deltaTime) {
  // Besides meaning "no damping", this keeps a zero dampTime out of SmoothDamp, which divides by
  // it.
  if (dampTime <= 0) {
    f.value = target;
    f.velocity = 0;
    return;
  }
  // With no time passed, both value and velocity are kept, so damping resumes where it stopped.
  if (deltaTime <= 0) return;
  f.value = SmoothDamp(f.value, target, f.velocity, dampTime, deltaTime);
}

float Animator::GetFloat(std::string_view name) const { return GetFloat(ParamId(name)); }

// A lookup of an unknown id does not create the parameter, unlike SetFloat.
float Animator::GetFloat(int paramId) const {
  for (auto& f : _floats)
    if (f.id == paramId) return f.value;
  return 0;
}

void Animator::Play(std::string_view stateName, int /*layer*/, float normalizedTime) {
  int i = FindState(stateName);
  if (i >= 0) Enter(i, normalizedTime);
}

const std::string& Animator::CurrentState() const {
  return _current >= 0 ? _states[static_cast<size_t>(_current)].name : kNoState;
}

float Animator::CurrentStateLength() const {
  return _current >= 0 ? _states[static_cast<size_t>(_current)].length : 0.0f;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  Goal(goal).positionWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  Goal(goal).rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}

// Expects a valid state index. A start time of 1.25 becomes 0.25 in a looping state and 1 in one
// that does not loop.
void Animator::Enter(int state, float normalizedTime) {
  _current = state;
  const State& s = _states[static_cast<size_t>(state)];
  _normalizedTime = s.loop ? Wrap01(normalizedTime) : std::clamp(normalizedTime, 0.0f, 1.0f);
}

void Animator::Advance(float deltaSeconds) {
  if (_current >= 0) {
    const State& s = _states[static_cast<size_t>(_current)];
    // Time is a fraction of the clip: at speed 1, 0.5 s of a 2 s clip adds 0.25. A negative speed
    // runs it down, and a state that does not loop then stops at 0.
    float t = _normalizedTime + speed * deltaSeconds / s.length;
    _normalizedTime = s.loop ? Wrap01(t) : std::clamp(t, 0.0f, 1.0f);
    // A triggered state is entered afresh, so this update's time does not leak into it. Most
    // updates have no trigger set: the count of set ones tells that without a look at them.
    for (size_t i = 0; _setTriggers > 0 && i < _states.size(); ++i) {
      Trigger& trig = _triggers[static_cast<size_t>(_states[i].trigger)];
      if (!trig.set) continue;
      trig.set = false;
      --_setTriggers;
      Enter(static_cast<int>(i), 0);
      break;
    }
  }
  if (!ikPass) return;
  // Hooks may add components: walk by index and re-read the size.
  SceneObject& obj = Object();
  for (size_t i = 0; i < obj.Components().size(); ++i) {
    Component* c = obj.Components()[i].get();
    if (c->IsActiveAndEnabled()) c->OnAnimatorIK(0);
  }
}

// _setTriggers is left out because RestorePlayback can count it again from the saved triggers.
Animator::Playback Animator::SavePlayback() const {
  return {_current, _normalizedTime, speed, useUnscaledTime, ikPass, _triggers, _floats, _goals};
}

void Animator::RestorePlayback(const Playback& saved) {
  // States are authored once, so the saved state index still names the same state.
  _current = saved.current < static_cast<int>(_states.size()) ? saved.current : -1;
  _normalizedTime = saved.normalizedTime;
  speed = saved.speed;
  useUnscaledTime = saved.useUnscaledTime;
  ikPass = saved.ikPass;
  _triggers = saved.triggers;
  // Recounted because the trigger list was replaced as a whole; a stale count could make Advance
  // skip a restored trigger.
  _setTriggers = static_cast<int>(
      std::count_if(_triggers.begin(), _triggers.end(), [](const Trigger& t) { return t.set; }));
  _floats = saved.floats;
  _goals = saved.goals;
}

void Animator::OnEnable() { AnimationSystem::Of(GetEngine()).Add(this); }
void Animator::OnDisable() { AnimationSystem::Of(GetEngine()).Remove(this); }
void Animator::OnDestroy() { AnimationSystem::Of(GetEngine()).Remove(this); }

void AnimationSystem::OnAnimate() {
  const Time& time = _engine->GetTime();
  _animators.ForEach([&](Animator& a) {
    // Tested at each controller's turn, as IK hooks run by an earlier one may have switched it
    // off.
    if (!a.IsActiveAndEnabled()) return;
    a.Advance(a.useUnscaledTime ? time.unscaledDeltaTime : time.deltaTime);
  });
}

}  // namespace platform
