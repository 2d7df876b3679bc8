// The tween engine's slots: creating tweens, the engine registry behind handles, and killing.
#include "engine/tween/TweenEngine.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace platform {
namespace {
using tween_detail::kSlotBits;
using tween_detail::kSlotMask;
// The registry index has to fit in the top byte of a handle's slot field, which gives 256 values.
constexpr size_t kMaxEngines = 256;

// Maps the registry index carried by a handle to its engine; a null entry is free. The table is
// built on first call, so an engine constructed during static initialization finds it ready.
std::array<TweenEngine*, kMaxEngines>& Registry() {
  static std::array<TweenEngine*, kMaxEngines> engines{};
  return engines;
}

// Generations are unique across every engine of the process, so a handle that outlived its
// engine can never match a slot of a later engine that took the same registry index.
uint32_t NextGeneration() {
  static uint32_t gen = 0;
  // Zero marks a released slot and an empty handle, so the counter steps over it when it wraps.
  if (++gen == 0) ++gen;
  return gen;
}
}  // namespace

TweenEngine::TweenEngine(Engine& engine) : _engine(engine) {
  auto& r = Registry();
  auto it = std::find(r.begin(), r.end(), nullptr);
  if (it == r.end()) std::abort();  // more live engines than any game needs
  *it = this;
  _registryIndex = static_cast<uint32_t>(it - r.begin());
}

TweenEngine::~TweenEngine() {
  // Runs while the registry still points here, so that captured state destroyed by the kill can
  // still reach this engine through its handles.
  KillAll(false);
  Registry()[_registryIndex] = nullptr;
}

TweenEngine& TweenEngine::Of(Engine& engine) { return engine.System<TweenEngine>(); }

TweenEngine* TweenEngine::FromRegistry(uint32_t index) {
  return index < kMaxEngines ? Registry()[index] : nullptr;
}

// --- slots ---

uint32_t TweenEngine::Find(const Tween& t) const {
  // The low bits hold the slot index plus one: slot 5 is stored as 6. The size check has to come
  // before H(index), which may only be asked for a slot that exists.
  if (t._gen == 0 || (t._slot >> kSlotBits) != _registryIndex) return tween_detail::kNone;
  uint32_t index = (t._slot & kSlotMask) - 1;
  if (index >= _slots.Size() || H(index).gen != t._gen) return tween_detail::kNone;
  return index;
}

Tween TweenEngine::Handle(uint32_t index) const {
  return Tween((_registryIndex << kSlotBits) | (index + 1), H(index).gen);
}

double TweenEngine::Clock(const Hot& h) const {
  const Time& t = _engine.GetTime();
  return h.unscaled ? t.unscaledTime : t.time;
}

// A child or a paused tween has its position stored in elapsed. A running root stores only its
// start, so with start 10 and the clock at 12.5 it is at 2.5 and needs no write per frame to
// advance.
double TweenEngine::Position(uint32_t index) const {
  const Hot& h = H(index);
  if (h.parent != tween_detail::kNone || h.paused) return C(index).elapsed;
  return Clock(h) - h.start;
}

void TweenEngine::SetUnscaled(uint32_t index, bool unscaled) {
  Hot& h = H(index);
  if (h.unscaled == unscaled) return;
  // The position survives the change of clock: at scaled time 10 with start 8 it is 2, so if the
  // unscaled clock reads 50 the new start is 48. A paused tween keeps its place in elapsed, and
  // Play sets start again from that.
  double pos = Clock(h) - h.start;
  h.unscaled = unscaled;
  h.start = Clock(h) - pos;  // from now on it counts on the other clock
}

void TweenEngine::Pause(uint32_t index) {
  Hot& h = H(index);
  if (h.parent != tween_detail::kNone || h.paused) return;
  C(index).elapsed = Clock(h) - h.start;
  h.paused = true;
}

void TweenEngine::Play(uint32_t index) {
  Hot& h = H(index);
  if (!h.paused) return;
  h.paused = false;
  // Paused at position 2.5 and resumed when the clock reads 12, the tween gets start 9.5 and goes
  // on from 2.5.
  h.start = Clock(h) - C(index).elapsed;  // the paused time does not count
}

// Takes a slot from the pool and resets its fields, because a recycled slot still holds the plain
// values of its previous tween. Callbacks need no reset here: Flush cleared them before the slot
// went back.
uint32_t TweenEngine::NewSlot(Kind kind, LifeId target, SceneObject* object, float duration) {
  const uint32_t chunks = _slots.Chunks();
  uint32_t index = _slots.Acquire();
  if (_slots.Chunks() != chunks) {
    // The lists that follow the slots grow with the pool, so a creation allocates only when
    // the pool adds a chunk.
    const size_t room = size_t{_slots.Chunks()} * decltype(_slots)::kChunk;
    _active.reserve(room);
    _lanes.reserve(room);
    _doomed.reserve(room);
  }
  // A handle stores index + 1, which must not spill into the registry byte above the mask.
  assert(index < kSlotMask);
  Hot& h = H(index);
  h.gen = NextGeneration();
  h.kind = kind;
  h.ease = kDefaultEase;
  h.loopType = LoopType::Restart;
  h.rotateMode = RotateMode::Shortest;
  h.axis = 0;
  h.started = h.paused = h.unscaled = h.hasUpdate = h.fast = h.speedBased = h.finishing = false;
  h.delay = 0;
  h.parent = tween_detail::kNone;
  // A new tween counts on the scaled clock; SetUnscaled moves start over if the other clock is
  // chosen later.
  h.start = _engine.GetTime().time;
  h.perSecond = h.endAt = 0;
  h.target = target;
  h.fromX = h.deltaX = 0;
  Cold& c = C(index);
  c.loops = 1;
  // Negative durations become 0. With the constant as first argument a NaN also gives 0, since
  // std::max returns the first one when the comparison is false.
  c.duration = std::max(0.0f, duration);
  c.elapsed = 0;
  c.object = object;
  c.from = c.to = c.delta = Vec3(0);
  c.seq = tween_detail::kNone;
  c.id = 0;
  c.up = kUp;
  c.qFrom = c.qTo = Quat(1, 0, 0, 0);
  // Above depth 0 a loop such as the one in KillMatching may be indexing _active, and compacting
  // would shift entries under it. It also has to run before the lane is taken from the list's
  // size.
  if (_depth == 0) Compact();  // keeps the list from growing when tweens come and go between frames
  // The lane is the tween's index in both _active and _lanes, so the two lists must grow, move and
  // shrink together.
  c.lane = static_cast<uint32_t>(_active.size());
  _active.push_back({&h, index, h.gen, target});
  _lanes.push_back({});  // not fast until its first update has taken the long way
  return index;
}

Tween TweenEngine::NewFloat(Kind kind, TweenTarget target, InlineFunction<float()> getter,
                            InlineFunction<void(float)> setter, tween_detail::Sink sink, float from,
                            float to, float duration) {
  uint32_t i = NewSlot(kind, target.id, nullptr, duration);
  Hot& h = H(i);
  Cold& c = C(i);
  c.getter = std::move(getter);
  h.setter = std::move(setter);
  // Without a direct sink, values go through the setter stored in this slot. The sink keeps its
  // address, so the Hot record must not move while the tween lives.
  c.sink = sink.call ? sink : tween_detail::Sink::Through(&h.setter);
  h.fromX = from;
  c.to.x = to;
  return Handle(i);
}

Tween TweenEngine::Transform(Kind kind, SceneObject* object, Vec3 to, float duration,
                             uint8_t axis) {
  // The empty handle has generation 0, so Find rejects it and Rotate, LocalRotate and LookAt skip
  // their extra setting for a null object.
  if (!object) return {};
  uint32_t i = NewSlot(kind, object->GetLifeId(), object, duration);
  C(i).to = to;
  H(i).axis = axis;
  return Handle(i);
}

Tween TweenEngine::Move(SceneObject* o, Vec3 to, float d) {
  return Transform(Kind::Move, o, to, d);
}
Tween TweenEngine::LocalMove(SceneObject* o, Vec3 to, float d) {
  return Transform(Kind::LocalMove, o, to, d);
}
// Single-axis tweens carry their target in x whatever the axis: MoveY to 3 stores (3, 0, 0) with
// axis 1.
Tween TweenEngine::MoveX(SceneObject* o, float to, float d) {
  return Transform(Kind::MoveAxis, o, Vec3(to, 0, 0), d, 0);
}
Tween TweenEngine::MoveY(SceneObject* o, float to, float d) {
  return Transform(Kind::MoveAxis, o, Vec3(to, 0, 0), d, 1);
}
Tween TweenEngine::MoveZ(SceneObject* o, float to, float d) {
  return Transform(Kind::MoveAxis, o, Vec3(to, 0, 0), d, 2);
}
Tween TweenEngine::LocalMoveX(SceneObject* o, float to, float d) {
  return Transform(Kind::LocalMoveAxis, o, Vec3(to, 0, 0), d, 0);
}
Tween TweenEngine::LocalMoveY(SceneObject* o, float to, float d) {
  return Transform(Kind::LocalMoveAxis, o, Vec3(to, 0, 0), d, 1);
}
Tween TweenEngine::LocalMoveZ(SceneObject* o, float to, float d) {
  return Transform(Kind::LocalMoveAxis, o, Vec3(to, 0, 0), d, 2);
}

Tween TweenEngine::Rotate(SceneObject* o, Vec3 eulerTo, float d, RotateMode mode) {
  Tween t = Transform(Kind::Rotate, o, eulerTo, d);
  if (uint32_t i = Find(t); i != tween_detail::kNone) H(i).rotateMode = mode;
  return t;
}

Tween TweenEngine::LocalRotate(SceneObject* o, Vec3 eulerTo, float d, RotateMode mode) {
  Tween t = Transform(Kind::LocalRotate, o, eulerTo, d);
  if (uint32_t i = Find(t); i != tween_detail::kNone) H(i).rotateMode = mode;
  return t;
}

Tween TweenEngine::LookAt(SceneObject* o, Vec3 worldPoint, float d, Vec3 up) {
  Tween t = Transform(Kind::LookAt, o, worldPoint, d);
  if (uint32_t i = Find(t); i != tween_detail::kNone) C(i).up = up;
  return t;
}

Tween TweenEngine::Scale(SceneObject* o, Vec3 to, float d) {
  return Transform(Kind::Scale, o, to, d);
}
Tween TweenEngine::Scale(SceneObject* o, float uniform, float d) {
  return Transform(Kind::Scale, o, Vec3(uniform), d);
}

Sequence TweenEngine::NewSequence(TweenTarget target) {
  uint32_t i = NewSlot(Kind::Sequence, target.id, nullptr, 0);
  const uint32_t chunks = _sequences.Chunks();
  C(i).seq = _sequences.Acquire();
  if (_sequences.Chunks() != chunks) {
    // Records keep their lists when reused; every record of a new chunk gets room for a
    // typical timeline at once, so the first use of a record later in a run does not allocate.
    constexpr size_t kTypicalChildren = 8;
    // Rounds down to the first record of the chunk, which needs kChunk to be a power of two: with
    // chunks of 64, record 70 would give 64.
    const uint32_t first = C(i).seq & ~(decltype(_sequences)::kChunk - 1);
    for (uint32_t r = first; r < first + decltype(_sequences)::kChunk; ++r) {
      _sequences.Get(r).children.reserve(kTypicalChildren);
      _sequences.Get(r).order.reserve(kTypicalChildren);
    }
  }
  SequenceData& d = Seq(i);
  d.length = d.cur = 0;
  d.loop = 0;
  d.segLoop = -1;
  d.segForward = true;
  d.dirty = true;
  d.pass = 0;
  return Sequence((_registryIndex << kSlotBits) | (i + 1), H(i).gen);
}

// --- ending ---

void TweenEngine::Release(uint32_t index) {
  // Ends a tween without callbacks. Clearing the generation makes every handle to it inactive at
  // once and turns a second Release into a no-op; children of a sequence go with it, except those
  // already gone.
  Hot& h = H(index);
  if (h.gen == 0) return;
  Unlane(index);
  h.gen = 0;
  if (h.parent == tween_detail::kNone) _activeDirty = true;
  if (h.kind == Kind::Sequence)
    for (auto& c : Seq(index).children)
      if (c.type == SeqChild::Type::Item && Alive(c.slot, c.gen)) Release(c.slot);
  // The memory stays as it is until Flush: a callback of this slot may still be running.
  _doomed.push_back(index);
}

// Destroys the callbacks of released tweens and recycles their slots. It must run only when no
// callback is on the stack, which is why KillSlot and KillMatching call it on leaving the
// outermost level.
void TweenEngine::Flush() {
  ++_depth;  // destructors of captured state may kill more tweens; they join this loop
  // The size is read again on each pass, and an index is used because the list may grow while a
  // slot is being cleared.
  for (size_t k = 0; k < _doomed.size(); ++k) {
    uint32_t i = _doomed[k];
    H(i).setter.Reset();
    Cold& c = C(i);
    c.getter.Reset();
    c.onStart.Reset();
    c.onUpdate.Reset();
    c.onComplete.Reset();
    c.object = nullptr;
    if (c.seq != tween_detail::kNone) {
      SequenceData& d = _sequences.Get(c.seq);
      d.children.clear();  // keeps the capacity for the next sequence
      d.order.clear();
      _sequences.Release(c.seq);
      c.seq = tween_detail::kNone;
    }
    // Comes last: a destructor run by the resets above may create a tween, and NewSlot must not be
    // handed a slot that is still being cleared.
    _slots.Release(i);
  }
  _doomed.clear();
  --_depth;
}

void TweenEngine::KillSlot(uint32_t index, bool complete) {
  uint32_t gen = H(index).gen;
  if (gen == 0) return;
  ++_depth;
  // The finishing flag stops a completing kill made from the tween's own OnComplete from firing it
  // again; such a call just releases the tween. The generation is checked after each step that can
  // run callbacks, since they may have killed it.
  if (complete && !H(index).finishing) {
    H(index).finishing = true;
    if (CompleteSlot(index) && Alive(index, gen)) Fire(index, &Cold::onComplete);
  }
  if (Alive(index, gen)) Release(index);
  if (--_depth == 0) Flush();
}

// Ends a tween whose end value is already written. The caller must hold _depth above 0 and flush
// later; otherwise a kill of this tween inside OnComplete would flush and destroy the callback
// while it runs.
void TweenEngine::Finish(uint32_t index) {
  uint32_t gen = H(index).gen;
  H(index).finishing = true;
  Fire(index, &Cold::onComplete);
  if (Alive(index, gen)) Release(index);
}

// Kills the root tweens that match and returns how many. Children are passed over and go only with
// their sequence. The raised depth keeps entries and slots in place until the loop is done.
int TweenEngine::KillMatching(bool (*match)(const Hot&, const Cold&, const void*), const void* what,
                              bool complete) {
  int count = 0;
  ++_depth;
  // Completion callbacks may add tweens; those are not looked at.
  size_t n = _active.size();
  for (size_t k = 0; k < n; ++k) {
    // Copied, because a completion callback may add tweens and reallocate the list.
    Entry e = _active[k];
    const Hot& h = H(e.slot);
    if (h.gen != e.gen || h.parent != tween_detail::kNone || !match(h, C(e.slot), what)) continue;
    KillSlot(e.slot, complete);
    ++count;
  }
  if (--_depth == 0) Flush();
  return count;
}

int TweenEngine::Kill(TweenTarget target, bool complete) {
  // Tweens made without a target carry the empty id too, so an empty target would match them all.
  if (target.id.IsNone()) return 0;
  return KillMatching([](const Hot& h, const Cold&,
                         const void* w) { return h.target == *static_cast<const LifeId*>(w); },
                      &target.id, complete);
}

// The ids must be in ascending order for the binary search; one pass over the tweens then serves
// the whole list.
int TweenEngine::KillTargets(const std::vector<LifeId>& sortedTargets, bool complete) {
  if (sortedTargets.empty()) return 0;
  return KillMatching(
      [](const Hot& h, const Cold&, const void* w) {
        const auto& targets = *static_cast<const std::vector<LifeId>*>(w);
        return std::binary_search(targets.begin(), targets.end(), h.target);
      },
      &sortedTargets, complete);
}

int TweenEngine::KillById(int64_t id, bool complete) {
  return KillMatching([](const Hot&, const Cold& c,
                         const void* w) { return c.id == *static_cast<const int64_t*>(w); },
                      &id, complete);
}

void TweenEngine::KillAll(bool complete) {
  KillMatching([](const Hot&, const Cold&, const void*) { return true; }, nullptr, complete);
}

// Counts a sequence as one tween, whatever it holds, and includes paused tweens. Entries that
// await Compact are skipped.
int TweenEngine::ActiveCount() const {
  int n = 0;
  for (const Entry& e : _active)
    if (H(e.slot).gen == e.gen && H(e.slot).parent == tween_detail::kNone) ++n;
  return n;
}

uint32_t TweenEngine::Root(uint32_t index) const {
  while (H(index).parent != tween_detail::kNone) index = H(index).parent;
  return index;
}

// A change in a child can shift the timeline of every sequence around it, so the mark climbs to
// the root: a tween in an inner sequence dirties both the inner and the outer one.
void TweenEngine::MarkLayoutDirty(uint32_t index) {
  for (uint32_t i = index; i != tween_detail::kNone; i = H(i).parent)
    if (H(i).kind == Kind::Sequence) Seq(i).dirty = true;
}

void TweenEngine::Compact() {
  if (!_activeDirty) return;
  _activeDirty = false;
  // Lanes move with their entries; a removed entry's slot may already serve another tween.
  size_t kept = 0;
  // Start order is kept. With entries A, a dead one and B, A stays at 0, the dead one is dropped
  // and B moves from 2 to 1, its lane following.
  for (size_t k = 0; k < _active.size(); ++k) {
    const Entry e = _active[k];
    if (e.hot->gen != e.gen || e.hot->parent != tween_detail::kNone) {
      if (Cold& c = C(e.slot); c.lane == k) c.lane = tween_detail::kNone;
      continue;
    }
    if (kept != k) {  // entries before the first removed one stay where they are
      C(e.slot).lane = static_cast<uint32_t>(kept);
      _lanes[kept] = _lanes[k];
      _active[kept] = e;
    }
    ++kept;
  }
  // Shrinking keeps the capacity reserved by NewSlot, so later creations can push without
  // allocating.
  _active.resize(kept);
  _lanes.resize(kept);
}

void TweenEngine::OnShutdown() { KillAll(false); }

}  // namespace platform
