#pragma once
// The physics step: moves rigid bodies, then finds the overlaps that involve a trigger and
// tells both sides once per entry through Component::OnTriggerEnter. Pairs are kept sorted by
// the colliders' registration order, so events come in the same order on every run. Broad
// phase is a sort and sweep along the axis the colliders spread most on; colliders that did not
// move since the last step keep their shapes, and two of them their overlap of then. Bodies do not
// collide with each other, and shapes of one object or of one body never enter each other.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EngineSystem.h"
#include "engine/scene/Lifetime.h"

namespace platform {

class Rigidbody;

class Physics final : public EngineSystem {
 public:
  explicit Physics(Engine& engine);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;
  /// The engine's physics, created on first use.
  static Physics& Of(Engine& engine) { return engine.System<Physics>(); }

  /// World units per second².
  Vec3 gravity{0, -9.81f, 0};
  /// World y of the ground plane that bodies rest on.
  float groundHeight = 0;
  /// Sliding friction against the ground, as a fraction of gravity's deceleration.
  float groundFriction = 0.6f;

  void OnFixedStep(float dt) override;
  void OnShutdown() override;

  /// Colliders taking part now.
  int ColliderCount() const { return static_cast<int>(_colliders.size()); }
  /// Trigger overlaps found in the last fixed step.
  int OverlapCount() const { return static_cast<int>(_pairs.size()); }

  // Called by colliders and bodies as they are enabled and disabled.
  void Register(Collider* collider);
  void Unregister(Collider* collider);
  void Register(Rigidbody* body);
  void Unregister(Rigidbody* body);

 private:
  struct Entry {
    const WorldShape* shape;  // the collider's own, kept unchanged through the step
    Collider* collider;
    uint64_t sequence;
    bool trigger;
    bool moved;  // since the last step (or new to physics)
  };
  struct Pair {
    uint64_t lo = 0, hi = 0;  // sequence numbers, lo < hi
    Ref<Collider> a, b;       // a has sequence lo
    bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
  };

  /// This step's overlapping pairs with a trigger among them, sorted: the three steps below.
  void FindPairs();
  /// Every live collider's shape into _entries; the axis they spread most along.
  int GatherEntries();
  /// _sweep: the entries by where they start on that axis.
  void SweepAlong(int axis);
  /// _pairs: the entries that overlap along the sweep and may enter each other.
  void CollectOverlaps(int axis);
  bool MayEnter(const Entry& e, const Entry& f) const;
  /// Whether the colliders of these sequence numbers overlapped in the last step.
  bool WasOverlapping(uint64_t a, uint64_t b) const;
  void FindEntered();
  void DeliverSide(const Ref<Collider>& self, uint64_t selfSequence, const Ref<Collider>& other);
  void DeliverTo(SceneObject& receiver, const Ref<Collider>& self, uint64_t selfSequence,
                 const Ref<Collider>& other);
  /// Still alive and registered under the sequence number it had when the pair was found.
  static bool Current(const Ref<Collider>& collider, uint64_t sequence);

  struct Ordered {
    int depth, slot;
    Rigidbody* body;
  };

  std::vector<Collider*> _colliders;
  std::vector<Rigidbody*> _bodies;
  uint64_t _nextSequence = 1;
  uint64_t _firstNewSequence = 1;  // colliders from this sequence on joined since the last step
  std::vector<Ordered> _order;     // bodies, parents first
  std::vector<Entry> _entries;     // scratch of the broad phase
  std::vector<std::pair<float, uint32_t>> _sweep;  // entries by their start on the sweep axis
  // The last step's entries (by sequence) and the order the sweep put them in: the next step
  // starts from that order, which is nearly sorted still when the same colliders take part.
  std::vector<uint64_t> _sweptSequences;
  std::vector<uint32_t> _sweptOrder;
  /// Sorts _sweep in place; the same result as a full sort, fast when nearly in order.
  void SortSweep();
  std::vector<Pair> _pairs;      // this step's overlaps, sorted
  std::vector<Pair> _lastPairs;  // the previous step's, sorted
  std::vector<Pair> _entered;    // in _pairs but not in _lastPairs
};

}  // namespace platform
