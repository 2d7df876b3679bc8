#pragma once
// Handles to tweens and sequences run by the TweenEngine. A handle is two integers (slot and
// generation); once its tween ends the slot is recycled and the handle reads as inactive, so
// keeping a handle around is always safe. Setters return the handle for chaining.
#include <cstdint>

#include "engine/core/Callback.h"
#include "engine/scene/Lifetime.h"

namespace platform {

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack
};

/// The ease a new tween gets.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased progress for t in [0, 1]; exactly 0 at 0 and 1 at 1 (the Back eases overshoot between).
float EaseValue(Ease ease, float t);

enum class LoopType : uint8_t {
  Restart,     // every loop runs from the start value to the end value
  Yoyo,        // forth, back, forth...
  Incremental  // every loop adds (end - start) once more
};

enum class RotateMode : uint8_t {
  Shortest,  // each Euler axis turns at most 180 degrees
  FullWay    // each axis turns by end - start as given
};

/// What a tween belongs to: it ends silently once that is destroyed. Empty means "nothing".
struct TweenTarget {
  LifeId id;
  TweenTarget() = default;
  TweenTarget(const Tracked* t) : id(t ? t->GetLifeId() : LifeId{}) {}
  template <class T>
  TweenTarget(const Ref<T>& r) : id(r.Id()) {}
};

class TweenEngine;

class Tween {
 public:
  Tween() = default;

  /// The curve of every loop (kDefaultEase until set). A sequence plays its timeline linearly.
  Tween& SetEase(Ease ease);
  /// Seconds to wait before starting; inside a sequence the delay is part of the child's slot.
  Tween& SetDelay(float seconds);
  /// Loops in total (1 = play once, -1 = endless). Inside a sequence an endless child plays once.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  /// The duration argument becomes a speed in units (degrees for rotations) per second; the
  /// duration is worked out from the distance when the tween starts. No effect on sequences.
  Tween& SetSpeedBased(bool speedBased = true);
  /// Runs on unscaled time (Time::unscaledTime) instead of the scaled game clock. Set it right
  /// after creating the tween; children follow their sequence's clock instead.
  Tween& SetUnscaled(bool unscaled = true);
  /// A number for KillById (0 = none).
  Tween& SetId(int64_t id);
  /// When the tween takes its start value (after its delay, or when its sequence reaches it).
  Tween& OnStart(Callback callback);
  /// After every write of the value.
  Tween& OnUpdate(Callback callback);
  /// Once the end value is written; the tween is gone right after (a child stays with its
  /// sequence and fires again on each loop of it).
  Tween& OnComplete(Callback callback);

  /// Stops the clock; a child follows its sequence, so this does nothing on one.
  void Pause();
  /// Resumes from where it was paused (no time passes while paused).
  void Play();
  /// Ends the tween now; with complete = true it first writes its end value and fires OnComplete.
  void Kill(bool complete = false);

  /// True until the tween completes or is killed.
  bool IsActive() const;
  /// Active and not paused (a child reports its outermost sequence).
  bool IsPlaying() const;

  bool operator==(const Tween&) const = default;

 protected:
  friend class TweenEngine;
  Tween(uint32_t slot, uint32_t gen) : _slot(slot), _gen(gen) {}
  /// The engine of a live handle, with its slot; nullptr once the tween (or engine) is gone.
  /// Live is for calls that change the tween, Peek for those that only read it.
  TweenEngine* Live(uint32_t& index) const;
  TweenEngine* Peek(uint32_t& index) const;

  uint32_t _slot = 0;  // engine registry index in the top byte, slot index + 1 below
  uint32_t _gen = 0;
};

/// Tweens laid out on one timeline, in seconds from its start. Build it (Append, Join...) before
/// its first update; once it has started its layout is fixed. It owns its children: killing it
/// kills them. Sequences nest.
class Sequence : public Tween {
 public:
  Sequence() = default;

  /// Places the tween after everything added so far. The tween must not have started and must
  /// not be in a sequence already; the sequence then owns it.
  Sequence& Append(Tween tween);
  /// Starts the tween together with the item added last.
  Sequence& Join(Tween tween);
  /// A pause of this many seconds after everything added so far.
  Sequence& AppendInterval(float seconds);
  /// Fires when the timeline reaches the end of everything added so far.
  Sequence& AppendCallback(Callback callback);
  /// Places the tween at this many seconds from the sequence's start.
  Sequence& Insert(float atSeconds, Tween tween);

  // The setters again, returning the sequence so that building can go on after them.
  Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
  Sequence& SetLoops(int count, LoopType type = LoopType::Restart) {
    return Self(Tween::SetLoops(count, type));
  }
  Sequence& SetUnscaled(bool unscaled = true) { return Self(Tween::SetUnscaled(unscaled)); }
  Sequence& SetId(int64_t id) { return Self(Tween::SetId(id)); }
  Sequence& OnStart(Callback cb) { return Self(Tween::OnStart(std::move(cb))); }
  Sequence& OnUpdate(Callback cb) { return Self(Tween::OnUpdate(std::move(cb))); }
  Sequence& OnComplete(Callback cb) { return Self(Tween::OnComplete(std::move(cb))); }

 private:
  friend class TweenEngine;
  Sequence(uint32_t slot, uint32_t gen) : Tween(slot, gen) {}
  Sequence& Self(Tween&) { return *this; }
};

}  // namespace platform
