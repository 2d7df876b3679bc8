#pragma once
// Runs every tween and sequence of one Engine, once per frame after the routines. Tweens are
// kept in slot pools and updated in creation order; a steady frame allocates nothing. A tween
// reads its clock (scaled or unscaled game time) and advances by the time passed since it was
// created or last updated, so one created before the frame's tween phase already moves in it.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/EngineSystem.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSlots.h"

namespace platform {

class Engine;
class SceneObject;

class TweenEngine final : public EngineSystem {
 public:
  explicit TweenEngine(Engine& engine);
  TweenEngine(const TweenEngine&) = delete;
  TweenEngine& operator=(const TweenEngine&) = delete;
  ~TweenEngine() override;

  /// The engine's tween system (created on first use).
  static TweenEngine& Of(Engine& engine);

  /// Tweens any float through a getter (read once, at start) and a setter; duration in seconds.
  Tween Float(TweenTarget target, InlineFunction<float()> getter,
              InlineFunction<void(float)> setter, float to, float duration) {
    return NewFloat(Kind::Float, target, std::move(getter), std::move(setter), {}, 0, to, duration);
  }
  /// Runs a float from `from` to `to`, handing every value to onValue; duration in seconds.
  Tween Value(TweenTarget target, float from, float to, float duration,
              InlineFunction<void(float)> onValue) {
    return NewFloat(Kind::Value, target, {}, std::move(onValue), {}, from, to, duration);
  }
  /// Tweens a plain float field (read once, at start); the frame loop writes it directly,
  /// with no call. The field must outlive the tween: give its owner as the target.
  Tween Float(TweenTarget target, float* field, float to, float duration) {
    return NewFloat(
        Kind::Float, target, [field] { return *field; }, [field](float v) { *field = v; },
        tween_detail::Sink::To(field), 0, to, duration);
  }
  // The same for a small setter of plain bytes, which the frame loop then calls from its copy.
  template <class F>
  requires tween_detail::Sink::kByValue<std::decay_t<F>> Tween Float(TweenTarget target,
                                                                     InlineFunction<float()> getter,
                                                                     F&& setter, float to,
                                                                     float duration) {
    return NewFloat(Kind::Float, target, std::move(getter), InlineFunction<void(float)>(setter),
                    tween_detail::Sink::Of(setter), 0, to, duration);
  }
  template <class F>
  requires tween_detail::Sink::kByValue<std::decay_t<F>> Tween Value(TweenTarget target, float from,
                                                                     float to, float duration,
                                                                     F&& onValue) {
    return NewFloat(Kind::Value, target, {}, InlineFunction<void(float)>(onValue),
                    tween_detail::Sink::Of(onValue), from, to, duration);
  }

  /// World position to `to` (the object is the target, as for every transform tween).
  Tween Move(SceneObject* object, Vec3 to, float duration);
  Tween LocalMove(SceneObject* object, Vec3 to, float duration);
  Tween MoveX(SceneObject* object, float to, float duration);
  Tween MoveY(SceneObject* object, float to, float duration);
  Tween MoveZ(SceneObject* object, float to, float duration);
  Tween LocalMoveX(SceneObject* object, float to, float duration);
  Tween LocalMoveY(SceneObject* object, float to, float duration);
  Tween LocalMoveZ(SceneObject* object, float to, float duration);
  /// World Euler angles (degrees), interpolated per axis.
  Tween Rotate(SceneObject* object, Vec3 eulerTo, float duration,
               RotateMode mode = RotateMode::Shortest);
  /// Local Euler angles (degrees), interpolated per axis.
  Tween LocalRotate(SceneObject* object, Vec3 eulerTo, float duration,
                    RotateMode mode = RotateMode::Shortest);
  /// Turns to face a world point, along the shortest arc to the look rotation taken at start.
  Tween LookAt(SceneObject* object, Vec3 worldPoint, float duration, Vec3 up = kUp);
  /// Local scale.
  Tween Scale(SceneObject* object, Vec3 to, float duration);
  Tween Scale(SceneObject* object, float uniform, float duration);

  /// An empty sequence on the scaled clock; fill it before the next tween phase.
  Sequence NewSequence(TweenTarget target = {});

  /// Kills every standalone tween and sequence of this target (children inside sequences are
  /// left to their sequence); returns how many.
  int Kill(TweenTarget target, bool complete = false);
  /// Kills every standalone tween and sequence with this id; returns how many.
  int KillById(int64_t id, bool complete = false);
  /// Kills every standalone tween and sequence whose target is one of `sortedTargets` (in
  /// ascending order), in one pass however many targets; returns how many.
  int KillTargets(const std::vector<LifeId>& sortedTargets, bool complete = false);
  void KillAll(bool complete = false);
  /// Standalone tweens and sequences alive (children are not counted).
  int ActiveCount() const;

  /// Times the slot or sequence pool has grown (each growth adds one chunk and allocates; a
  /// steady game has stopped growing).
  uint32_t PoolGrowths() const { return _slots.Chunks() + _sequences.Chunks(); }

  void OnAfterRoutines() override;
  void OnShutdown() override;

 private:
  friend class Tween;
  friend class Sequence;
  using Hot = tween_detail::Hot;
  using Cold = tween_detail::Cold;
  using Kind = tween_detail::Kind;
  using SeqChild = tween_detail::SeqChild;
  using SequenceData = tween_detail::SequenceData;

  enum class Status { Waiting, Running, ReachedEnd, Dead };
  struct Entry {
    Hot* hot;  // slots never move, so the long way skips the chunk lookup
    uint32_t slot, gen;
    LifeId target;  // the tween's, read by the frame loop only for tweens that have one
  };
  /// The frame loop's copy of what a fast tween needs, one per entry of _active, valid while
  /// kLaneFast is set. Any change to the tween clears it (Unlane); the next frame then takes
  /// the long way once and copies the fields again (Relane).
  struct alignas(64) Lane {
    // Clock reading from which the long way takes over (the end is near); -inf while not fast,
    // so that one comparison tells both.
    double until = -std::numeric_limits<double>::infinity();
    double origin = 0;     // clock reading at which the first loop starts (start + delay)
    double perSecond = 0;  // loops per second
    tween_detail::Sink sink;
    float fromX = 0, deltaX = 0;
    Ease ease = kDefaultEase;
    uint8_t flags = 0;  // kLane* bits
    void Clear() {
      until = -std::numeric_limits<double>::infinity();
      flags = 0;
    }
  };
  static_assert(sizeof(Lane) == 64);
  // The frame loop picks its clock with kLaneUnscaled (bit 0) and the yoyo flip with kLaneYoyo.
  // kLanePlain: none of the flags before it and the default ease, the case the loop tests
  // first. kLaneStore: the sink is a plain field.
  static constexpr uint8_t kLaneUnscaled = 1, kLaneYoyo = 2, kLaneFast = 4, kLaneTarget = 8,
                           kLaneUpdate = 16, kLanePlain = 32, kLaneStore = 64;

  // --- registry of engines, so that a handle finds its engine (or learns it is gone) ---
  static TweenEngine* FromRegistry(uint32_t index);

  // --- slots (TweenEngine.cpp) ---
  Hot& H(uint32_t i) const { return _slots.Get<Hot>(i); }
  Cold& C(uint32_t i) const { return _slots.Get<Cold>(i); }
  /// The slot of a live handle of this engine, or kNone.
  uint32_t Find(const Tween& t) const;
  uint32_t NewSlot(Kind kind, LifeId target, SceneObject* object, float duration);
  /// A Float or Value tween; an empty sink calls the setter through its InlineFunction.
  Tween NewFloat(Kind kind, TweenTarget target, InlineFunction<float()> getter,
                 InlineFunction<void(float)> setter, tween_detail::Sink sink, float from, float to,
                 float duration);
  Tween Handle(uint32_t index) const;
  Tween Transform(Kind kind, SceneObject* object, Vec3 to, float duration, uint8_t axis = 0);
  double Clock(const Hot& h) const;
  /// Position of a standalone item now (delay included).
  double Position(uint32_t index) const;
  void SetUnscaled(uint32_t index, bool unscaled);
  void Pause(uint32_t index);
  void Play(uint32_t index);
  void KillSlot(uint32_t index, bool complete);
  void Release(uint32_t index);
  void Flush();
  void Compact();
  void MarkLayoutDirty(uint32_t index);
  uint32_t Root(uint32_t index) const;
  int KillMatching(bool (*match)(const Hot&, const Cold&, const void*), const void* what,
                   bool complete);

  // --- playing (TweenPlay.cpp) ---
  /// Updates one standalone item of the frame loop the long way (paused, ending, sequences...).
  void StepEntry(const Entry& e, const double* clocks);
  /// Copies a fast tween's fields into its lane, or marks the lane as not fast.
  void Relane(size_t k);
  /// Sends the slot the long way in the frame loop until it is copied again.
  void Unlane(uint32_t index) {
    if (uint32_t k = C(index).lane; k != tween_detail::kNone) _lanes[k].Clear();
    ++_unlanes;
  }
  /// Moves an item to `pos` seconds into its slot (delay included); `forward` is the direction
  /// its owner plays in, `cycles` the completed passes of incremental owners.
  Status Drive(uint32_t index, double pos, bool forward, int cycles) {
    return H(index).kind == Kind::Sequence ? DriveSequence(index, pos, forward, cycles)
                                           : DriveLeaf(index, pos, forward, cycles);
  }
  Status DriveLeaf(uint32_t index, double pos, bool forward, int cycles);
  bool StartLeaf(uint32_t index);
  /// Works out endAt and the inline-update flag again after loops, delay or duration changed.
  void Refresh(uint32_t index);
  void WriteLeaf(uint32_t index, double amount);
  /// Runs one of the slot's callbacks; false if that ended the slot.
  bool Fire(uint32_t index, Callback Cold::*which);
  bool Alive(uint32_t index, uint32_t gen) const { return gen != 0 && H(index).gen == gen; }
  /// Plays the slot to its end (writes and OnUpdate, no OnComplete); false if it ended on the way.
  bool CompleteSlot(uint32_t index);
  void Finish(uint32_t index);

  // --- sequences (TweenSequence.cpp) ---
  void AddChild(uint32_t seqIndex, SeqChild::Type type, SeqChild::Place place, const Tween* tween,
                float at, Callback callback);
  double ItemLength(uint32_t index);
  double Layout(uint32_t seqIndex);
  SequenceData& Seq(uint32_t index) const { return _sequences.Get(C(index).seq); }
  Status DriveSequence(uint32_t index, double pos, bool forward, int cycles);
  Status WalkForward(uint32_t index, double target, int cycles);
  Status WalkBackward(uint32_t index, double target, int cycles);
  /// Makes the children's states belong to this loop and direction; false if that ended it.
  bool EnterSegment(uint32_t index, int loop, bool forward, bool walkingForward, int cycles);
  /// Drives every child the playhead has reached; false if the sequence ended meanwhile.
  bool Pass(uint32_t index, double playhead, bool forward, int cycles, bool fireCallbacks);
  /// Sets nested sequences back to their beginning without writing anything.
  void ResetChildren(uint32_t index);
  int ChildCycles(uint32_t index, int loop, int cycles) const;

  Engine& _engine;
  uint32_t _registryIndex = 0;
  tween_detail::ChunkedPool<8, Hot, Cold> _slots;
  tween_detail::ChunkedPool<5, SequenceData> _sequences;
  std::vector<Entry> _active;     // standalone items in creation order
  std::vector<Lane> _lanes;       // one per entry of _active, at the same position
  uint32_t _unlanes = 0;          // counts Unlane calls, so the frame loop sees a change
  std::vector<uint32_t> _doomed;  // killed slots waiting until no callback can still run in them
  int _depth = 0;                 // > 0 while tweens are updating or firing callbacks
  bool _activeDirty = false;
};

}  // namespace platform
