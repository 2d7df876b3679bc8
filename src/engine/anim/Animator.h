#pragma once
// Animation controllers as data and behaviour: a list of named states with a clip length, a
// playback clock, trigger and float parameters, and the limb goals the renderer's posing reads.
// The state machine is deliberately small: a set trigger named after a state moves the
// controller into that state. AnimationSystem advances every enabled controller once a frame,
// after the tweens and before LateUpdate.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"

namespace platform {

/// Limb targets of a humanoid pose.
enum class AvatarIKGoal { LeftHand, RightHand, LeftFoot, RightFoot };

class Animator : public Component {
 public:
  // --- authoring (allocates; do it while building the scene) ---
  /// Adds a state whose clip lasts `lengthSeconds` at speed 1; the first one added is the entry
  /// state. Adding a name twice keeps the first.
  void AddState(std::string name, float lengthSeconds = 1, bool loop = true);
  bool HasState(std::string_view name) const { return FindState(name) >= 0; }
  int StateCount() const { return static_cast<int>(_states.size()); }

  // --- parameters (unknown names are created on first use) ---
  /// Arms a trigger; it stays set until a state change consumes it or ResetTrigger drops it.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  /// Sets a float at once (and stops any damping under way on it).
  void SetFloat(std::string_view name, float value);
  /// Moves a float towards `target`, critically damped: it gets most of the way there in about
  /// `dampTime` seconds. Call once per frame with that frame's `deltaTime`.
  void SetFloat(std::string_view name, float target, float dampTime, float deltaTime);
  /// The float's value, or 0 when it was never set.
  float GetFloat(std::string_view name) const;
  /// A parameter name as a number, the same for every controller: the per-frame forms below
  /// compare these instead of names. Interning allocates the first time a name is seen.
  static int ParamId(std::string_view name);
  void SetFloat(int paramId, float target, float dampTime, float deltaTime);
  float GetFloat(int paramId) const;

  // --- playback ---
  /// Playback speed factor of the current state (negative plays backwards).
  float speed = 1;
  /// Advance on unscaled time, for menus that animate while the game clock is frozen.
  bool useUnscaledTime = false;
  /// Jumps to a state at once, at this normalised time (fraction of its clip). Unknown names are
  /// ignored. There is a single layer; `layer` is accepted so call sites read as usual.
  void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
  /// Name of the current state ("" before any state exists).
  const std::string& CurrentState() const;
  bool IsInState(std::string_view name) const { return CurrentState() == name; }
  /// Fraction of the current clip played: in [0, 1) for a looping state, clamped to [0, 1]
  /// otherwise.
  float NormalizedTime() const { return _normalizedTime; }
  /// Clip length of the current state in seconds (0 when none).
  float CurrentStateLength() const;

  // --- limb goals (kept until changed; weights are clamped to [0, 1]) ---
  /// When on, every update ends with OnAnimatorIK(0) on the enabled components of this object.
  bool ikPass = false;
  /// World position of a goal.
  void SetIKPosition(AvatarIKGoal goal, const Vec3& position) { Goal(goal).position = position; }
  /// World rotation of a goal.
  void SetIKRotation(AvatarIKGoal goal, const Quat& rotation) { Goal(goal).rotation = rotation; }
  /// How much the goal position overrides the animated pose, 0..1.
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  /// How much the goal rotation overrides the animated pose, 0..1.
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  Vec3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }
  Quat GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).rotation; }
  float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }

  /// One controller update of `deltaSeconds`: advance the clip, take at most one triggered
  /// state change, then the IK pass. AnimationSystem calls it; tests may too.
  void Advance(float deltaSeconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Everything playback has changed since the controller was authored: state and its time,
  /// speed, clock, triggers, floats and goals. Saving allocates; restoring into the same
  /// controller does not.
  struct Playback;
  Playback SavePlayback() const;
  void RestorePlayback(const Playback& saved);

 private:
  struct State {
    std::string name;
    float length;
    bool loop;
    int trigger;  // index into _triggers of the trigger named like this state
  };
  struct Trigger {
    std::string name;
    bool set;
  };
  struct FloatParam {
    float value;
    float velocity;  // damping state, units per second
    int id;          // ParamId(name)
  };
  struct IKGoal {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 0;
    float rotationWeight = 0;
  };

  int FindState(std::string_view name) const;
  int FindTrigger(std::string_view name) const;
  int FindOrAddTrigger(std::string_view name);
  FloatParam& FindOrAddFloat(int paramId);
  static void Damp(FloatParam& f, float target, float dampTime, float deltaTime);
  void Enter(int state, float normalizedTime);
  IKGoal& Goal(AvatarIKGoal g) { return _goals[static_cast<size_t>(g)]; }
  const IKGoal& Goal(AvatarIKGoal g) const { return _goals[static_cast<size_t>(g)]; }

  std::vector<State> _states;
  std::vector<Trigger> _triggers;
  int _setTriggers = 0;  // how many of _triggers are set
  std::vector<FloatParam> _floats;
  std::array<IKGoal, 4> _goals{};
  int _current = -1;
  float _normalizedTime = 0;
};

struct Animator::Playback {
  int current = -1;
  float normalizedTime = 0;
  float speed = 1;
  bool useUnscaledTime = false;
  bool ikPass = false;
  std::vector<Trigger> triggers;
  std::vector<FloatParam> floats;
  std::array<IKGoal, 4> goals{};
};

/// Advances every enabled controller on an active object once a frame, in the order they were
/// enabled.
class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(Engine& engine) : _engine(&engine), _animators(engine) {}
  static AnimationSystem& Of(Engine& engine) { return engine.System<AnimationSystem>(); }
  void Add(Animator* animator) { _animators.Add(animator); }
  void Remove(Animator* animator) { _animators.Remove(animator); }
  /// Registered controllers in update order (named like the other registries' lists).
  const std::vector<Animator*>& Items() const { return _animators.Items(); }
  void OnAnimate() override;

 private:
  Engine* _engine;
  ComponentRegistry<Animator> _animators;  // a plain list here, not a system of its own
};

}  // namespace platform
