// Sequences: laying children out on a timeline and playing that timeline through its loops.
// Within one loop each child is driven at most once per pass, in start order (end order when
// the loop plays backwards), so a long frame runs every child it passes to its end in turn.
#include <algorithm>

#include "engine/tween/TweenEngine.h"

namespace platform {
namespace {
constexpr double kEps = 1e-6;  // see TweenPlay.cpp
}  // namespace

using tween_detail::EffectiveLoops;
using tween_detail::kNone;

void TweenEngine::AddChild(uint32_t seqIndex, SeqChild::Type type, SeqChild::Place place,
                           const Tween* tween, float at, Callback callback) {
  if (H(seqIndex).kind != Kind::Sequence || H(seqIndex).started) return;  // layout is fixed now
  SeqChild c;
  c.type = type;
  c.place = place;
  c.at = std::max(0.0f, at);
  c.callback = std::move(callback);
  if (type == SeqChild::Type::Item) {
    uint32_t ti = Find(*tween);
    if (ti == kNone || ti == seqIndex || H(ti).parent != kNone || H(ti).started) return;
    for (uint32_t p = seqIndex; p != kNone; p = H(p).parent)
      if (p == ti) return;  // the sequence is inside that tween
    H(ti).parent = seqIndex;
    H(ti).paused = false;
    C(ti).elapsed = 0;
    c.slot = ti;
    c.gen = H(ti).gen;
    _activeDirty = true;
  }
  Seq(seqIndex).children.push_back(std::move(c));
  MarkLayoutDirty(seqIndex);
}

double TweenEngine::ItemLength(uint32_t index) {
  const Hot& h = H(index);
  double loops = EffectiveLoops(h, C(index));
  double one = h.kind == Kind::Sequence ? Layout(index) : (h.speedBased ? 0.0 : C(index).duration);
  return h.delay + one * loops;
}

double TweenEngine::Layout(uint32_t seqIndex) {
  SequenceData& d = Seq(seqIndex);
  if (!d.dirty) return d.length;
  d.dirty = false;
  double end = 0, previousStart = 0;
  for (SeqChild& c : d.children) {
    double length = 0;
    switch (c.type) {
      case SeqChild::Type::Item:
        // A killed child keeps its place so that the others keep their timing.
        length = Alive(c.slot, c.gen) ? ItemLength(c.slot) : c.end - c.start;
        break;
      case SeqChild::Type::Interval: length = c.at; break;
      case SeqChild::Type::Callback: break;
    }
    double start = c.place == SeqChild::Place::Append ? end
                   : c.place == SeqChild::Place::Join ? previousStart
                                                      : c.at;
    c.start = start;
    c.end = start + length;
    end = std::max(end, c.end);
    previousStart = start;
  }
  d.length = end;
  // Insertion sort, stable and allocation-free; timelines are short and mostly in order.
  d.order.resize(d.children.size());
  for (uint32_t k = 0; k < d.order.size(); ++k) {
    uint32_t j = k;
    while (j > 0 && d.children[d.order[j - 1]].start > d.children[k].start) {
      d.order[j] = d.order[j - 1];
      --j;
    }
    d.order[j] = k;
  }
  return d.length;
}

int TweenEngine::ChildCycles(uint32_t index, int loop, int cycles) const {
  int loops = EffectiveLoops(H(index), C(index));
  switch (H(index).loopType) {
    case LoopType::Restart: return cycles;
    case LoopType::Yoyo: return loops < 0 || loops % 2 == 1 ? cycles : 0;
    case LoopType::Incremental: return cycles * std::max(loops, 1) + loop;
  }
  return cycles;
}

void TweenEngine::ResetChildren(uint32_t index) {
  for (SeqChild& c : Seq(index).children) {
    c.state = SeqChild::State::Waiting;
    if (c.type != SeqChild::Type::Item || !Alive(c.slot, c.gen)) continue;
    if (H(c.slot).kind != Kind::Sequence) continue;
    SequenceData& nested = Seq(c.slot);
    nested.cur = 0;
    nested.loop = 0;
    nested.segLoop = -1;
    ResetChildren(c.slot);
  }
}

bool TweenEngine::EnterSegment(uint32_t index, int loop, bool forward, bool walkingForward,
                               int cycles) {
  SequenceData& d = Seq(index);
  if (d.segLoop == loop && d.segForward == forward) return true;
  bool nextLoop = walkingForward && d.segLoop >= 0 && loop > d.segLoop && forward;
  if (nextLoop && H(index).loopType == LoopType::Restart) {
    // Put every child back to its start value, last first, before playing the loop again.
    for (SeqChild& c : d.children) c.state = SeqChild::State::Waiting;
    d.segForward = false;
    if (!Pass(index, 0, false, ChildCycles(index, loop - 1, cycles), false)) return false;
  }
  if (nextLoop) ResetChildren(index);
  for (SeqChild& c : d.children) c.state = SeqChild::State::Waiting;
  d.segLoop = loop;
  d.segForward = forward;
  return true;
}

bool TweenEngine::Pass(uint32_t index, double playhead, bool forward, int cycles,
                       bool fireCallbacks) {
  uint32_t gen = H(index).gen;
  SequenceData& d = Seq(index);
  if (d.dirty) Layout(index);
  uint32_t pass = ++d.pass;
  size_t n = d.order.size();
  for (size_t k = 0; k < n; ++k) {
    SeqChild& c = d.children[d.order[forward ? k : n - 1 - k]];
    if (c.state == SeqChild::State::Finished || c.visit == pass) continue;
    if (forward ? playhead + kEps < c.start : playhead - kEps > c.end) continue;
    c.visit = pass;
    double length = c.end - c.start;
    double q = std::clamp(playhead - c.start, 0.0, length);
    bool finished = forward ? q + kEps >= length : q <= kEps;
    switch (c.type) {
      case SeqChild::Type::Interval: break;
      case SeqChild::Type::Callback:
        finished = true;
        if (fireCallbacks && forward && c.callback) {
          // Move it out while it runs: it may kill this sequence.
          Callback cb = std::move(c.callback);
          cb();
          if (!Alive(index, gen)) return false;
          if (!c.callback) c.callback = std::move(cb);
        }
        break;
      case SeqChild::Type::Item: {
        if (!Alive(c.slot, c.gen)) {
          finished = true;
          break;
        }
        Status st = Drive(c.slot, q, forward, cycles);
        if (!Alive(index, gen)) return false;
        if (st == Status::Dead) {
          finished = true;
          break;
        }
        if (forward) finished = st == Status::ReachedEnd;
        if (finished && forward && fireCallbacks) {
          Fire(c.slot, &Cold::onComplete);
          if (!Alive(index, gen)) return false;
        }
        break;
      }
    }
    c.state = finished ? SeqChild::State::Finished : SeqChild::State::Running;
    if (d.dirty) {
      // A speed-based child just learned its duration: lay out again and go over the children
      // not yet driven in this pass.
      Layout(index);
      k = static_cast<size_t>(-1);
    }
  }
  return true;
}

TweenEngine::Status TweenEngine::DriveSequence(uint32_t index, double pos, bool forward,
                                               int cycles) {
  Hot& h = H(index);
  uint32_t gen = h.gen;
  if (!h.target.IsNone() && !LifetimeTable::IsAlive(h.target)) {
    Release(index);
    return Status::Dead;
  }
  C(index).elapsed = pos;
  if (!h.started) {
    if (!forward || pos + kEps < h.delay) return Status::Waiting;
    h.started = true;
    if (!Fire(index, &Cold::onStart)) return Status::Dead;
  }
  SequenceData& d = Seq(index);
  double target = std::max(0.0, pos - h.delay);
  bool walkForward = target > d.cur || (target == d.cur && forward);
  Status st =
      walkForward ? WalkForward(index, target, cycles) : WalkBackward(index, target, cycles);
  if (st == Status::Dead || !Alive(index, gen)) return Status::Dead;
  if (!Fire(index, &Cold::onUpdate)) return Status::Dead;
  return st;
}

TweenEngine::Status TweenEngine::WalkForward(uint32_t index, double target, int cycles) {
  for (;;) {
    SequenceData& d = Seq(index);
    int k = d.loop;
    bool localForward = !(H(index).loopType == LoopType::Yoyo && k % 2 == 1);
    if (!EnterSegment(index, k, localForward, true, cycles)) return Status::Dead;
    double length = Layout(index);
    double begin = k * length;
    // Forwards the playhead is not clamped to the loop: children clamp it themselves, and one
    // whose duration is only now found out may lengthen the loop during the pass.
    double playhead = localForward ? target - begin : std::max(0.0, length - (target - begin));
    if (!Pass(index, playhead, localForward, ChildCycles(index, k, cycles), true))
      return Status::Dead;
    length = Layout(index);
    begin = k * length;
    double end = begin + length;
    d.cur = std::max(d.cur, std::min(target, end));
    if (target + kEps < end) return Status::Running;
    int loops = EffectiveLoops(H(index), C(index));
    if (loops > 0 && k + 1 >= loops) {
      d.cur = end;
      return Status::ReachedEnd;
    }
    d.loop = k + 1;
    if (length <= kEps) return Status::Running;  // an empty endless loop: one pass per update
  }
}

TweenEngine::Status TweenEngine::WalkBackward(uint32_t index, double target, int cycles) {
  for (;;) {
    SequenceData& d = Seq(index);
    double length = Layout(index);
    int k = d.loop;
    double begin = k * length;
    if (k > 0 && d.cur <= begin + kEps) {
      d.loop = k - 1;  // standing at the start of a loop is the end of the one before
      continue;
    }
    bool forwardOfLoop = !(H(index).loopType == LoopType::Yoyo && k % 2 == 1);
    if (!EnterSegment(index, k, !forwardOfLoop, false, cycles)) return Status::Dead;
    double local = std::max(target, begin) - begin;
    double playhead = forwardOfLoop ? local : length - local;
    if (!Pass(index, playhead, !forwardOfLoop, ChildCycles(index, k, cycles), !forwardOfLoop))
      return Status::Dead;
    d.cur = std::max(target, begin);
    if (k > 0 && target < begin - kEps) {
      d.loop = k - 1;
      continue;
    }
    return Status::Running;
  }
}

}  // namespace platform
