// Playing single tweens: taking the start value, working out the eased amount for a position
// (loops included), writing the value to its target, and the frame loop over every tween.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/BitCast.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"

namespace platform {
namespace {
// Frame times are floats summed into doubles: forgive the rounding so that a tween of 0.5 s
// completes in the frame whose clock reads 0.5.
constexpr double kEps = 1e-6;

float Largest(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

bool IsScalar(tween_detail::Kind k) {
  using K = tween_detail::Kind;
  return k == K::Float || k == K::Value || k == K::MoveAxis || k == K::LocalMoveAxis;
}
}  // namespace

using tween_detail::EffectiveLoops;
using tween_detail::EndAmount;

bool TweenEngine::Fire(uint32_t index, Callback Cold::*which) {
  Cold& c = C(index);
  if (!(c.*which)) return true;
  uint32_t gen = H(index).gen;
  // Run a moved-out copy: the callback may replace itself or kill its tween.
  Callback cb = std::move(c.*which);
  cb();
  if (!Alive(index, gen)) return false;
  // Put it back unless it was replaced (or, for OnUpdate, cleared) meanwhile.
  if (!(c.*which) && (which != &Cold::onUpdate || H(index).hasUpdate)) c.*which = std::move(cb);
  return true;
}

bool TweenEngine::StartLeaf(uint32_t index) {
  Hot& h = H(index);
  Cold& c = C(index);
  uint32_t gen = h.gen;
  SceneObject* o = c.object;
  switch (h.kind) {
    case Kind::Float:
      if (c.getter) {
        float v = c.getter();
        if (!Alive(index, gen)) return false;
        h.fromX = v;
      }
      break;
    case Kind::Value: break;
    case Kind::Move: c.from = o->Position(); break;
    case Kind::LocalMove: c.from = o->LocalPosition(); break;
    case Kind::MoveAxis: h.fromX = o->Position()[h.axis]; break;
    case Kind::LocalMoveAxis: h.fromX = o->LocalPosition()[h.axis]; break;
    case Kind::Rotate: c.from = o->EulerAngles(); break;
    case Kind::LocalRotate: c.from = o->LocalEulerAngles(); break;
    case Kind::LookAt:
      c.qFrom = o->Rotation();
      c.qTo = LookRotation(c.to - o->Position(), c.up);
      break;
    case Kind::Scale: c.from = o->LocalScale(); break;
    case Kind::Sequence: break;
  }
  h.deltaX = c.to.x - h.fromX;
  c.delta = c.to - c.from;
  if ((h.kind == Kind::Rotate || h.kind == Kind::LocalRotate) &&
      h.rotateMode == RotateMode::Shortest) {
    for (int a = 0; a < 3; ++a) c.delta[a] = DeltaAngle(c.from[a], c.to[a]);
  }
  if (h.speedBased) {
    float distance = 0;
    switch (h.kind) {
      case Kind::Move:
      case Kind::LocalMove:
      case Kind::Scale: distance = glm::length(c.delta); break;
      case Kind::Rotate:
      case Kind::LocalRotate: distance = Largest(c.delta); break;
      case Kind::LookAt:
        distance = glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(c.qFrom, c.qTo)))));
        break;
      default: distance = std::abs(h.deltaX); break;
    }
    c.duration = c.duration > 0 ? distance / c.duration : 0;
    h.speedBased = false;
    if (h.parent != tween_detail::kNone) MarkLayoutDirty(h.parent);
  }
  h.perSecond = c.duration > 0 ? 1.0 / c.duration : 0;
  h.started = true;
  Refresh(index);
  return Fire(index, &Cold::onStart);
}

void TweenEngine::Refresh(uint32_t index) {
  Hot& h = H(index);
  const Cold& c = C(index);
  if (h.kind == Kind::Sequence || !h.started) return;
  int loops = EffectiveLoops(h, c);
  if (c.duration <= 0)
    h.endAt = h.delay;
  else
    h.endAt = loops > 0 ? h.delay + static_cast<double>(c.duration) * loops
                        : std::numeric_limits<double>::infinity();
  h.fast = h.kind <= Kind::Value && h.loopType != LoopType::Incremental && h.setter;
}

void TweenEngine::WriteLeaf(uint32_t index, double amount) {
  Hot& h = H(index);
  Cold& c = C(index);
  if (IsScalar(h.kind)) {
    float v = amount == 1   ? c.to.x
              : amount == 0 ? h.fromX
                            : static_cast<float>(h.fromX + h.deltaX * amount);
    SceneObject* o = c.object;
    if (h.kind == Kind::MoveAxis) {
      Vec3 p = o->Position();
      p[h.axis] = v;
      o->SetPosition(p);
    } else if (h.kind == Kind::LocalMoveAxis) {
      Vec3 p = o->LocalPosition();
      p[h.axis] = v;
      o->SetLocalPosition(p);
    } else if (h.setter) {
      h.setter(v);
    }
    return;
  }
  auto vec = [&]() -> Vec3 {
    if (amount == 1) return c.to;
    if (amount == 0) return c.from;
    return Vec3(glm::dvec3(c.from) + glm::dvec3(c.delta) * amount);
  };
  // Many whole turns would eat float precision: keep angles within one turn.
  auto angles = [&]() -> Vec3 {
    if (amount >= 0 && amount <= 1) return vec();
    glm::dvec3 v = glm::dvec3(c.from) + glm::dvec3(c.delta) * amount;
    return Vec3(glm::mod(v, glm::dvec3(360.0)));
  };
  SceneObject* o = c.object;
  switch (h.kind) {
    case Kind::Move: o->SetPosition(vec()); break;
    case Kind::LocalMove: o->SetLocalPosition(vec()); break;
    case Kind::Rotate: o->SetEulerAngles(angles()); break;
    case Kind::LocalRotate: o->SetLocalEulerAngles(angles()); break;
    case Kind::LookAt:
      o->SetRotation(amount == 1 ? c.qTo : glm::slerp(c.qFrom, c.qTo, static_cast<float>(amount)));
      break;
    case Kind::Scale: o->SetLocalScale(vec()); break;
    default: break;
  }
}

TweenEngine::Status TweenEngine::DriveLeaf(uint32_t index, double pos, bool forward, int cycles) {
  Hot& h = H(index);
  Cold& c = C(index);
  uint32_t gen = h.gen;
  if (!h.target.IsNone() && !LifetimeTable::IsAlive(h.target)) {
    Release(index);
    return Status::Dead;
  }
  c.elapsed = pos;
  if (!h.started) {
    // Played backwards, a tween its sequence never reached has nothing to undo.
    if (!forward || pos + kEps < h.delay) return Status::Waiting;
    if (!StartLeaf(index)) return Status::Dead;
  }
  int loops = EffectiveLoops(h, c);
  double t = std::max(0.0, pos - h.delay);
  bool done = c.duration <= 0 || (loops > 0 && t + kEps >= static_cast<double>(c.duration) * loops);
  double amount = 1;
  if (done) {
    amount = EndAmount(h, loops);
  } else {
    double x = t * h.perSecond;
    auto whole = static_cast<int64_t>(x);  // x >= 0: truncation is floor
    auto frac = static_cast<float>(x - static_cast<double>(whole));
    LoopType type = h.loopType;
    if (type == LoopType::Incremental && h.kind == Kind::LookAt) type = LoopType::Restart;
    switch (type) {
      case LoopType::Restart: amount = tween_detail::Ease01(h.ease, frac); break;
      case LoopType::Yoyo:
        amount = tween_detail::Ease01(h.ease, (whole & 1) ? 1 - frac : frac);
        break;
      case LoopType::Incremental:
        amount = static_cast<double>(whole) + tween_detail::Ease01(h.ease, frac);
        break;
    }
  }
  if (cycles != 0 && h.kind != Kind::LookAt) amount += cycles * EndAmount(h, loops);
  WriteLeaf(index, amount);
  if (!Alive(index, gen) || (h.hasUpdate && !Fire(index, &Cold::onUpdate))) return Status::Dead;
  return done ? Status::ReachedEnd : Status::Running;
}

bool TweenEngine::CompleteSlot(uint32_t index) {
  Hot& h = H(index);
  Cold& c = C(index);
  if (!h.target.IsNone() && !LifetimeTable::IsAlive(h.target)) {
    Release(index);
    return false;
  }
  double pos = Position(index);
  constexpr double kBeyond = std::numeric_limits<double>::infinity();
  if (h.kind == Kind::Sequence) {
    if (!h.started && Drive(index, h.delay, true, 0) == Status::Dead) return false;
    // An endless sequence completes the loop it is in.
    if (EffectiveLoops(h, c) < 0) c.loops = Seq(index).loop + 1;
  } else {
    if (!h.started && !StartLeaf(index)) return false;
    if (EffectiveLoops(h, c) < 0) {
      double t = std::max(0.0, pos - h.delay);
      c.loops = c.duration > 0 ? static_cast<int>(std::floor(t / c.duration)) + 1 : 1;
    }
  }
  return Drive(index, kBeyond, true, 0) != Status::Dead;
}

namespace {
// The value of a plain or yoyo loop at x loops in (x < 0 counts as 0): Ease01 with the
// default and the linear ease worked out without a branch, as their curves give exactly 0
// and 1 at the ends of the loop. The backward half of a yoyo is picked without a branch, as
// its forth and back would mispredict one.
[[gnu::always_inline]] inline float LoopValue(double x, bool yoyo, Ease ease, float from,
                                              float delta) {
  x = std::max(x, 0.0);
  auto whole = static_cast<int64_t>(x);
  auto t = static_cast<float>(x - static_cast<double>(whole));  // in [0, 1]
  if (yoyo) [[unlikely]] {
    const uint32_t back = 0u - static_cast<uint32_t>(whole & 1);
    t = BitCast<float>((BitCast<uint32_t>(t) & ~back) | (BitCast<uint32_t>(1 - t) & back));
  }
  float eased;
  if (ease == kDefaultEase) [[likely]]
    eased = 1 - (1 - t) * (1 - t);
  else if (ease == Ease::Linear)
    eased = t;
  else
    eased = tween_detail::Ease01(ease, t);
  return from + delta * eased;
}
static_assert(kDefaultEase == Ease::OutQuad);

// The common case of the frame loop: a started float tween in the middle of a plain or yoyo
// loop, written straight through its setter. False if the tween needs the long way this frame.
[[gnu::always_inline]] inline bool FastValue(const tween_detail::Hot& h, double pos, float& out) {
  if (!(pos + kEps < h.endAt)) return false;
  out = LoopValue((pos - h.delay) * h.perSecond, h.loopType == LoopType::Yoyo, h.ease, h.fromX,
                  h.deltaX);
  return true;
}
}  // namespace

void TweenEngine::StepEntry(const Entry& e, const double* clocks) {
  Hot& h = *e.hot;
  if (h.gen != e.gen || h.parent != tween_detail::kNone) return;
  if (h.paused) {
    // A paused tween is never driven, so its dead target is noticed here instead.
    if (!h.target.IsNone() && !LifetimeTable::IsAlive(h.target)) KillSlot(e.slot, false);
    return;
  }
  double pos = clocks[h.unscaled] - h.start;
  float v;
  if (h.fast && (h.target.IsNone() || LifetimeTable::IsAlive(h.target)) && FastValue(h, pos, v)) {
    h.setter(v);
    if (h.hasUpdate && Alive(e.slot, e.gen)) Fire(e.slot, &Cold::onUpdate);
    return;
  }
  if (Drive(e.slot, pos, true, 0) == Status::ReachedEnd) Finish(e.slot);
}

void TweenEngine::Relane(size_t k) {
  const Entry& e = _active[k];
  Hot& h = *e.hot;
  Lane& lane = _lanes[k];
  lane.Clear();
  if (h.gen != e.gen || !h.fast || h.paused || h.parent != tween_detail::kNone) return;
  lane.until = h.start + h.endAt - kEps;
  lane.origin = h.start + h.delay;
  lane.perSecond = h.perSecond;
  lane.sink = C(e.slot).sink;
  lane.fromX = h.fromX;
  lane.deltaX = h.deltaX;
  lane.ease = h.ease;
  lane.flags = kLaneFast | (h.target.IsNone() ? 0 : kLaneTarget) | (h.hasUpdate ? kLaneUpdate : 0) |
               (h.loopType == LoopType::Yoyo ? kLaneYoyo : 0) | (h.unscaled ? kLaneUnscaled : 0);
  if (lane.flags == kLaneFast && h.ease == kDefaultEase) lane.flags |= kLanePlain;
  if (lane.sink.IsStore()) lane.flags |= kLaneStore;
}

void TweenEngine::OnAfterRoutines() {
  const Time& time = _engine.GetTime();
  const double clocks[2] = {time.time, time.unscaledTime};
  ++_depth;
  // Hands a fast tween's value over and runs its OnUpdate.
  auto write = [this](size_t k, const Lane& lane, uint8_t flags, float v)
      __attribute__((always_inline)) {
    if (flags & kLaneStore) {  // a plain field: no call, so nothing can change meanwhile
      *lane.sink.Field() = v;
      if (flags & kLaneUpdate) Fire(_active[k].slot, &Cold::onUpdate);
      return;
    }
    const uint32_t unlanes = _unlanes;
    lane.sink(v);  // takes its state into registers first: the lanes may move meanwhile
    // The entry still names this tween's slot: only this loop changes entries and lanes.
    if (_unlanes == unlanes) [[likely]] {
      if (flags & kLaneUpdate) Fire(_active[k].slot, &Cold::onUpdate);
    } else if (const Entry& e = _active[k]; Alive(e.slot, e.gen) && H(e.slot).hasUpdate) {
      Fire(e.slot, &Cold::onUpdate);  // the setter changed tweens: read this one again
    }
  };
  // Tweens created from here on (by callbacks) first move in the next frame.
  const size_t n = _active.size();
  for (size_t k = 0; k < n; ++k) {
    // A callback may add tweens, which can move the lanes: index them again after each call.
    const Lane& lane = _lanes[k];
    const uint8_t flags = lane.flags;
    // The same sums as FastValue, with the clock offsets added up ahead.
    if (flags & kLanePlain) [[likely]] {
      if (clocks[0] < lane.until) [[likely]] {
        // Only the store flag may be set besides: telling the compiler lets it drop the tests.
        write(k, lane, flags & kLaneStore,
              LoopValue((clocks[0] - lane.origin) * lane.perSecond, false, kDefaultEase, lane.fromX,
                        lane.deltaX));
        continue;
      }
    } else if (const double clock = clocks[flags & kLaneUnscaled];
               clock < lane.until &&
               (!(flags & kLaneTarget) || LifetimeTable::IsAlive(_active[k].target))) {
      write(k, lane, flags,
            LoopValue((clock - lane.origin) * lane.perSecond, flags & kLaneYoyo, lane.ease,
                      lane.fromX, lane.deltaX));
      continue;
    }
    StepEntry(_active[k], clocks);
    Relane(k);
  }
  --_depth;
  Compact();
  Flush();
}

}  // namespace platform
