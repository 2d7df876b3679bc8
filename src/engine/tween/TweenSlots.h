#pragma once
// Storage of the tween engine: slot pools whose elements never move (callbacks may create
// tweens while a tween's own callback is running), and the records kept in them.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/BitCast.h"
#include "engine/core/Callback.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Lifetime.h"
#include "engine/tween/Tween.h"

namespace platform {

class SceneObject;

namespace tween_detail {

inline constexpr uint32_t kNone = 0xffffffffu;
/// A handle's slot field: the engine's registry index above these bits, slot index + 1 below.
inline constexpr uint32_t kSlotBits = 24;
inline constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;

/// A free-list pool in fixed-size chunks of one or more parallel arrays: growing adds a chunk
/// and moves nothing, so references to elements stay valid; it grows only when every slot is
/// taken. Element i of each array belongs to the same slot.
template <unsigned ChunkBits, class... T>
class ChunkedPool {
 public:
  static constexpr uint32_t kChunk = 1u << ChunkBits;

  uint32_t Acquire() {
    if (!_free.empty()) {
      uint32_t i = _free.back();
      _free.pop_back();
      return i;
    }
    if (_size == _chunks.size() * kChunk) {
      _chunks.push_back({std::make_unique<T[]>(kChunk)...});
      _free.reserve(_chunks.size() * kChunk);
    }
    return _size++;
  }
  void Release(uint32_t i) { _free.push_back(i); }
  template <class U = std::tuple_element_t<0, std::tuple<T...>>>
  U& Get(uint32_t i) const {
    return std::get<std::unique_ptr<U[]>>(_chunks[i >> ChunkBits])[i & (kChunk - 1)];
  }
  /// Slots handed out so far (the high-water mark).
  uint32_t Size() const { return _size; }
  /// Chunks allocated so far: each one was a growth of the pool.
  uint32_t Chunks() const { return static_cast<uint32_t>(_chunks.size()); }

 private:
  std::vector<std::tuple<std::unique_ptr<T[]>...>> _chunks;
  std::vector<uint32_t> _free;
  uint32_t _size = 0;
};

enum class Kind : uint8_t {
  Float,  // the two float kinds come first: the update loop tests kind <= Value

  Value,
  Move,
  LocalMove,
  MoveAxis,
  LocalMoveAxis,
  Rotate,
  LocalRotate,
  LookAt,
  Scale,
  Sequence
};

/// A float setter that the frame loop calls from its own copy, so that playing a tween reads
/// no memory beyond that copy. A setter whose state is a few plain bytes (a lambda capturing a
/// pointer or two) is held by value and handed over in registers: the copy may move while the
/// setter runs (a setter may create tweens) without harm. Any other setter is reached through
/// its InlineFunction, which never moves.
struct Sink {
  void (*call)(uint64_t, uint64_t, float) = nullptr;
  uint64_t words[2] = {0, 0};

  template <class F>
  static constexpr bool kByValue =
      sizeof(F) <= sizeof(words) && alignof(F) <= alignof(uint64_t) &&
      std::is_trivially_copyable_v<F>&& std::is_invocable_v<const F&, float>;

  template <class F>
  requires kByValue<F>
  static Sink Of(const F& f) {
    Sink s;
    std::memcpy(s.words, &f, sizeof(F));
    s.call = [](uint64_t a, uint64_t b, float v) {
      const uint64_t w[2] = {a, b};
      std::array<unsigned char, sizeof(F)> bytes;
      std::memcpy(bytes.data(), w, sizeof(F));
      BitCast<F>(bytes)(v);
    };
    return s;
  }
  static Sink Through(const InlineFunction<void(float)>* f) {
    Sink s;
    s.words[0] = reinterpret_cast<uintptr_t>(f);
    s.call = [](uint64_t a, uint64_t, float v) {
      (*reinterpret_cast<const InlineFunction<void(float)>*>(a))(v);
    };
    return s;
  }
  /// A plain float field: the frame loop writes it itself instead of calling Store.
  static Sink To(float* field) {
    Sink s;
    s.words[0] = reinterpret_cast<uintptr_t>(field);
    s.call = &Store;
    return s;
  }
  static void Store(uint64_t field, uint64_t, float v) { *reinterpret_cast<float*>(field) = v; }
  bool IsStore() const { return call == &Store; }
  float* Field() const { return reinterpret_cast<float*>(words[0]); }

  void operator()(float v) const { call(words[0], words[1], v); }
};

/// What the frame loop reads of a tween on the long way (fast tweens are played from a copy,
/// the engine's lanes): 64 bytes and then its setter, two cache lines.
struct alignas(64) Hot {
  uint32_t gen = 0;  // 0 while free; handles hold the generation they were made with
  Kind kind = Kind::Float;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  RotateMode rotateMode = RotateMode::Shortest;
  uint8_t axis = 0;
  bool started = false;  // start value taken, OnStart fired
  bool paused = false;
  bool unscaled = false;
  bool hasUpdate = false;  // onUpdate is set (known without touching the cold record)
  bool fast = false;       // a started float tween that loops plainly: updated inline
  bool speedBased = false;
  bool finishing = false;   // OnComplete is firing: a Kill(true) from it only kills
  float delay = 0;          // seconds
  uint32_t parent = kNone;  // owning sequence's slot
  double start = 0;         // clock reading at position 0 (standalone items)
  double perSecond = 0;     // 1 / duration, once started
  double endAt = 0;         // position at which the last loop ends, once started
  LifeId target{};
  float fromX = 0, deltaX = 0;         // start and change of the float kinds
  InlineFunction<void(float)> setter;  // also the Value callback
};
static_assert(offsetof(Hot, setter) == 64 && sizeof(Hot) == 128);

/// The rest of a tween or sequence.
struct Cold {
  int32_t loops = 1;
  float duration = 0;  // seconds; the speed until a speed-based tween starts
  double elapsed = 0;  // last position (delay included); the frozen one while paused
  SceneObject* object = nullptr;
  Vec3 from{0}, to{0}, delta{0};  // to.x is the end of the float kinds
  uint32_t seq = kNone;           // index in the sequence pool
  uint32_t lane = kNone;          // position in the engine's standalone list, while in it
  int64_t id = 0;
  Vec3 up{0, 1, 0};
  Sink sink;  // the setter as the frame loop calls it (set with the setter)
  Quat qFrom{1, 0, 0, 0}, qTo{1, 0, 0, 0};
  InlineFunction<float()> getter;
  Callback onStart, onUpdate, onComplete;
};

/// An entry of a sequence's timeline.
struct SeqChild {
  enum class Type : uint8_t { Item, Interval, Callback };
  enum class Place : uint8_t { Append, Join, Insert };
  enum class State : uint8_t { Waiting, Running, Finished };
  Type type = Type::Item;
  Place place = Place::Append;
  State state = State::Waiting;
  uint32_t slot = kNone, gen = 0;
  float at = 0;  // the Insert time, or the interval's length
  double start = 0, end = 0;
  uint32_t visit = 0;  // the pass that last drove it
  Callback callback;
};

/// Timeline state of a sequence. The vectors keep their capacity when the record is reused.
struct SequenceData {
  std::vector<SeqChild> children;
  std::vector<uint32_t> order;  // children by start time (ties in insertion order)
  double length = 0;            // one loop, seconds
  double cur = 0;               // position within all loops (delay excluded)
  int loop = 0;                 // loop the position is in
  int segLoop = -1;             // loop and direction the children's states belong to
  bool segForward = true;
  bool dirty = true;  // layout needs working out again
  uint32_t pass = 0;
};

[[gnu::always_inline]] inline float Ease01(Ease ease, float t) {
  constexpr float kPi = 3.14159265358979f;
  constexpr float kBack = 1.70158f;  // about 10% overshoot
  constexpr float kBackInOut = kBack * 1.525f;
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return (1 - std::cos(t * kPi)) / 2;
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + u * u * ((kBack + 1) * u + kBack);
    }
    case Ease::InOutBack: {
      float u = 2 * t;
      if (t < 0.5f) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
      u -= 2;
      return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
    }
  }
  return t;
}

/// Loops to play: -1 for endless; a child inside a sequence plays an endless loop count once.
inline int EffectiveLoops(const Hot& h, const Cold& c) {
  if (c.loops < 0) return h.parent != kNone ? 1 : -1;
  return c.loops < 1 ? 1 : c.loops;
}

/// Amount (0 = start value, 1 = end value) a tween stands at once all its loops are played.
inline double EndAmount(const Hot& h, int loops) {
  if (loops < 0) loops = 1;
  switch (h.loopType) {
    case LoopType::Restart: return 1;
    case LoopType::Yoyo: return loops % 2 == 0 ? 0 : 1;
    case LoopType::Incremental: return h.kind == Kind::LookAt ? 1 : loops;
  }
  return 1;
}

}  // namespace tween_detail
}  // namespace platform
