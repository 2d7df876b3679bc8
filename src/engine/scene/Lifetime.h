#pragma once
// Weak handles without reference counting: every tracked thing (scene object, component,
// material...) takes a slot in one table. A slot's generation is odd while its owner lives and
// is bumped when it dies, so a Ref compares two integers to know whether its target is still
// there. The table is one id space for every engine of the process: an id is never reused
// while its generation could still match, so a handle from one engine never names a thing of
// another, and a check costs no lookup of its engine. It follows the engine's thread rule
// (Engine.h): one thread at a time.
#include <cassert>
#include <cstdint>
#include <vector>

namespace platform {

/// Identity of a tracked thing; {0, 0} is "nothing".
struct LifeId {
  uint32_t slot = 0;
  uint32_t gen = 0;
  auto operator<=>(const LifeId&) const = default;
  bool IsNone() const { return slot == 0; }
};

class LifetimeTable {
 public:
  static LifeId Acquire();
  static void Release(LifeId id);
  static bool IsAlive(LifeId id) {
    return id.slot != 0 && id.slot < _generations.size() && _generations[id.slot] == id.gen;
  }

 private:
  // Inline statics: every handle check reads them, so they must not cost a call.
  static inline std::vector<uint32_t> _generations = std::vector<uint32_t>(1, 0);  // 0: nothing
  static inline std::vector<uint32_t> _freeSlots;
};

/// Base of everything a Ref can point at. The id dies with the object, or earlier on Retire().
class Tracked {
 public:
  Tracked() : _lifeId(LifetimeTable::Acquire()) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { Retire(); }

  LifeId GetLifeId() const { return _lifeId; }
  /// False once the object was destroyed (or retired ahead of its deletion).
  bool IsAlive() const { return LifetimeTable::IsAlive(_lifeId); }
  /// Takes a new identity, as if the object had been destroyed and made again in place: every
  /// Ref, tween and routine tied to the old one lets go of it. For copies reused, not rebuilt.
  void RenewLifeId() {
    Retire();
    _lifeId = LifetimeTable::Acquire();
  }

 protected:
  void Retire() {
    if (LifetimeTable::IsAlive(_lifeId)) LifetimeTable::Release(_lifeId);
  }

 private:
  LifeId _lifeId;
};

/// Weak handle: reads as empty once its target is destroyed. Copyable, no allocation.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : _ptr(p), _id(p ? static_cast<const Tracked*>(p)->GetLifeId() : LifeId{}) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const { return LifetimeTable::IsAlive(_id) ? _ptr : nullptr; }
  T* operator->() const { return Get(); }
  /// The target; it must still be alive.
  T& operator*() const {
    T* target = Get();
    assert(target && "Ref dereferenced after its target was destroyed");
    return *target;
  }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  LifeId Id() const { return _id; }
  void Reset() { *this = Ref(); }

 private:
  T* _ptr = nullptr;
  LifeId _id{};
};

}  // namespace platform
