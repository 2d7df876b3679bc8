// Tween and Sequence handles: each call finds the slot (or nothing, for a stale handle) and
// forwards to the engine.
#include <algorithm>

#include "engine/tween/TweenEngine.h"

namespace platform {

using tween_detail::kNone;
using Place = tween_detail::SeqChild::Place;
using Type = tween_detail::SeqChild::Type;

// The upper bits of _slot choose the engine and the generation tells a live slot from a reused
// one; a generation of 0 belongs to no tween. Queries use this directly, so asking leaves the
// tween on the fast path.
TweenEngine* Tween::Peek(uint32_t& index) const {
  TweenEngine* e = _gen ? TweenEngine::FromRegistry(_slot >> tween_detail::kSlotBits) : nullptr;
  if (!e) return nullptr;
  index = e->Find(*this);
  return index == kNone ? nullptr : e;
}

TweenEngine* Tween::Live(uint32_t& index) const {
  TweenEngine* e = Peek(index);
  if (e) e->Unlane(index);  // the frame loop's copy of the tween may be stale now
  return e;
}

Tween& Tween::SetEase(Ease ease) {
  uint32_t i;
  if (TweenEngine* e = Live(i)) e->H(i).ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  uint32_t i;
  if (TweenEngine* e = Live(i)) {
    e->H(i).delay = std::max(0.0f, seconds);
    e->Refresh(i);
    // The delay comes before a sequence's own timeline, so only the parent's layout depends on it.
    if (e->H(i).parent != kNone) e->MarkLayoutDirty(e->H(i).parent);
  }
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  uint32_t i;
  if (TweenEngine* e = Live(i)) {
    // A negative count means endless and is stored as -1; 0 becomes 1, so a tween plays at least
    // once.
    e->C(i).loops = count < 0 ? -1 : std::max(1, count);
    e->H(i).loopType = type;
    e->Refresh(i);
    e->MarkLayoutDirty(i);
  }
  return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  uint32_t i;
  if (TweenEngine* e = Live(i);
      e && e->H(i).kind != tween_detail::Kind::Sequence && !e->H(i).started) {
    e->H(i).speedBased = speedBased;
    e->MarkLayoutDirty(i);
  }
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  uint32_t i;
  if (TweenEngine* e = Live(i)) e->SetUnscaled(i, unscaled);
  return *this;
}

Tween& Tween::SetId(int64_t id) {
  uint32_t i;
  if (TweenEngine* e = Live(i)) e->C(i).id = id;
  return *this;
}

Tween& Tween::OnStart(Callback callback) {
  uint32_t i;
  if (TweenEngine* e = Live(i)) e->C(i).onStart = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(Callback callback) {
  uint32_t i;
  if (TweenEngine* e = Live(i)) {
    // Fire reads this flag too: cleared from inside its own callback, it keeps the running
    // callback from being put back.
    e->H(i).hasUpdate = static_cast<bool>(callback);
    e->C(i).onUpdate = std::move(callback);
  }
  return *this;
}

Tween& Tween::OnComplete(Callback callback) {
  uint32_t i;
  if (TweenEngine* e = Live(i)) e->C(i).onComplete = std::move(callback);
  return *this;
}

void Tween::Pause() {
  uint32_t i;
  if (TweenEngine* e = Live(i)) e->Pause(i);
}

void Tween::Play() {
  uint32_t i;
  if (TweenEngine* e = Live(i)) e->Play(i);
}

void Tween::Kill(bool complete) {
  uint32_t i;
  if (TweenEngine* e = Live(i)) e->KillSlot(i, complete);
}

bool Tween::IsActive() const {
  uint32_t i;
  return Peek(i) != nullptr;
}

bool Tween::IsPlaying() const {
  uint32_t i;
  TweenEngine* e = Peek(i);
  // AddChild clears a child's own paused flag, so the root's decides. A tween waiting out its
  // delay counts as playing.
  return e && !e->H(e->Root(i)).paused;
}

Sequence& Sequence::Append(Tween tween) {
  uint32_t i;
  // AddChild ignores the call once the sequence has started, or if the tween is stale, started or
  // already has a parent.
  if (TweenEngine* e = Live(i)) e->AddChild(i, Type::Item, Place::Append, &tween, 0, {});
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  uint32_t i;
  // Starts together with the child added before it: after appending 1 s and then 2 s, a joined
  // tween starts at 1.
  if (TweenEngine* e = Live(i)) e->AddChild(i, Type::Item, Place::Join, &tween, 0, {});
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
  uint32_t i;
  // A later Join starts at this time too, while Append still goes after the latest end so far.
  if (TweenEngine* e = Live(i)) e->AddChild(i, Type::Item, Place::Insert, &tween, atSeconds, {});
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  uint32_t i;
  if (TweenEngine* e = Live(i)) e->AddChild(i, Type::Interval, Place::Append, nullptr, seconds, {});
  return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
  uint32_t i;
  // Takes no time on the timeline and runs only when passed forwards, so the backward loops of a
  // yoyo skip it.
  if (TweenEngine* e = Live(i))
    e->AddChild(i, Type::Callback, Place::Append, nullptr, 0, std::move(callback));
  return *this;
}

}  // namespace platform
