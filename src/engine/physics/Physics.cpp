#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

namespace platform {
Physics::Physics(Engine& /*engine*/) {
  // Room for the most overlaps a step sees in play (a re-laid road set brings several at once),
  // so the pair lists do not grow in the middle of a walk.
  constexpr size_t kPairRoom = 64;
  _pairs.reserve(kPairRoom);
  _lastPairs.reserve(kPairRoom);
  _entered.reserve(kPairRoom);
}

Physics::~Physics() {
  for (Collider* c : _colliders) {
    c->_physics = nullptr;
    c->_sequence = 0;
    c->_slot = -1;
  }
  for (Rigidbody* b : _bodies) {
    b->_physics = nullptr;
    b->_slot = -1;
  }
}

void Physics::OnShutdown() {
  _pairs.clear();
  _lastPairs.clear();
  _entered.clear();
}

void Physics::Register(Collider* c) {
  if (c->_physics == this) return;
  c->_physics = this;
  c->_sequence = _nextSequence++;
  c->_slot = static_cast<int>(_colliders.size());
  _colliders.push_back(c);
}

void Physics::Unregister(Collider* c) {
  if (c->_physics != this) return;
  auto slot = static_cast<size_t>(c->_slot);
  _colliders[slot] = _colliders.back();
  _colliders[slot]->_slot = static_cast<int>(slot);
  _colliders.pop_back();
  // Its pairs stay behind in the lists but can never match again: a new sequence comes with
  // the next registration, and delivery checks the sequence before every call.
  c->_physics = nullptr;
  c->_sequence = 0;
  c->_slot = -1;
}

void Physics::Register(Rigidbody* b) {
  if (b->_physics == this) return;
  b->_physics = this;
  b->_slot = static_cast<int>(_bodies.size());
  _bodies.push_back(b);
}

void Physics::Unregister(Rigidbody* b) {
  if (b->_physics != this) return;
  auto slot = static_cast<size_t>(b->_slot);
  _bodies[slot] = _bodies.back();
  _bodies[slot]->_slot = static_cast<int>(slot);
  _bodies.pop_back();
  b->_physics = nullptr;
  b->_slot = -1;
}

void Physics::OnFixedStep(float dt) {
  // Integration calls no game code, so the list cannot change under it. Every body moves from
  // where it was at the start of the step, and parents settle before their children so that
  // a parent's move does not drag a child body along.
  _order.clear();
  for (size_t i = 0; i < _bodies.size(); ++i) {
    Rigidbody* b = _bodies[i];
    b->Advance(*this, dt);
    int depth = 0;
    for (const SceneObject* o = b->Object().Parent(); o; o = o->Parent()) ++depth;
    _order.push_back({depth, static_cast<int>(i), b});
  }
  std::sort(_order.begin(), _order.end(), [](const Ordered& l, const Ordered& r) {
    return l.depth != r.depth ? l.depth < r.depth : l.slot < r.slot;
  });
  for (const Ordered& o : _order) o.body->Settle(*this, dt);
  _pairs.swap(_lastPairs);
  FindPairs();
  FindEntered();
  // Handlers may enable, disable or destroy anything; _entered itself is not touched by them.
  for (size_t i = 0; i < _entered.size(); ++i) {
    const Pair& p = _entered[i];
    if (Current(p.a, p.lo)) DeliverSide(p.a, p.lo, p.b);
    if (Current(p.b, p.hi)) DeliverSide(p.b, p.hi, p.a);
  }
  _entered.clear();
}

void Physics::FindPairs() {
  const int axis = GatherEntries();
  SweepAlong(axis);
  CollectOverlaps(axis);
  _firstNewSequence = _nextSequence;
}

int Physics::GatherEntries() {
  _entries.clear();
  Vec3 sum(0), sumSq(0);
  for (Collider* c : _colliders) {
    // Destroy is deferred to the end of the frame: a doomed collider enters nothing new
    // meanwhile. One walk up the parents finds that and the placement's stamp.
    bool doomed = false;
    const uint64_t stamp = c->Object().WorldStamp(doomed);
    if (doomed || c->IsDestroyRequested()) continue;
    // A collider that has not moved keeps its shape, worked out once; one registered since the
    // last step counts as moved, whatever its shape.
    bool changed = false;
    const WorldShape& shape = c->CurrentShape(stamp, &changed);
    Entry e{&shape, c, c->_sequence, c->isTrigger, changed || c->_sequence >= _firstNewSequence};
    Vec3 mid = shape.bounds.Center();
    sum += mid;
    sumSq += mid * mid;
    _entries.push_back(e);
  }
  // Sweep along the axis where the colliders spread most: a road laid out along z would make
  // a sweep on x compare nearly everything with everything.
  int axis = 0;
  if (!_entries.empty()) {
    auto n = static_cast<float>(_entries.size());
    Vec3 variance = sumSq / n - (sum / n) * (sum / n);
    if (variance.y > variance[axis]) axis = 1;
    if (variance.z > variance[axis]) axis = 2;
  }
  return axis;
}

void Physics::SweepAlong(int axis) {
  // Sorted by where each starts on that axis: small keys sort faster than whole entries, and
  // the pairs found do not depend on how ties fall (they are sorted by sequence below).
  bool sameEntries = _sweptSequences.size() == _entries.size();
  for (size_t i = 0; sameEntries && i < _entries.size(); ++i)
    sameEntries = _sweptSequences[i] == _entries[i].sequence;
  _sweep.clear();
  if (sameEntries) {
    for (uint32_t i : _sweptOrder) _sweep.push_back({_entries[i].shape->bounds.min[axis], i});
  } else {
    _sweptSequences.clear();
    for (size_t i = 0; i < _entries.size(); ++i) {
      _sweep.push_back({_entries[i].shape->bounds.min[axis], static_cast<uint32_t>(i)});
      _sweptSequences.push_back(_entries[i].sequence);
    }
  }
  SortSweep();
  _sweptOrder.clear();
  for (const auto& s : _sweep) _sweptOrder.push_back(s.second);
}

inline bool Physics::MayEnter(const Entry& e, const Entry& f) const {
  if (!e.trigger && !f.trigger) return false;
  // Two colliders that both stayed where they were overlap now exactly when they did in the
  // last step: the cost of the step follows what moves, not all there is. Their bounds are the
  // very same as then, so bounds apart now were apart then, and only bounds that meet (few, in
  // rows of bystanders side by side) are looked up.
  if (!e.moved && !f.moved) {
    if (!e.shape->bounds.Intersects(f.shape->bounds) || !WasOverlapping(e.sequence, f.sequence))
      return false;
  } else if (!e.shape->Overlaps(*f.shape)) {
    return false;
  }
  // Shapes of one object, or of one body, never enter each other.
  if (&e.collider->Object() == &f.collider->Object()) return false;
  Rigidbody* body = e.collider->AttachedRigidbody();
  return !body || body != f.collider->AttachedRigidbody();
}

void Physics::CollectOverlaps(int axis) {
  _pairs.clear();
  for (size_t i = 0; i < _sweep.size(); ++i) {
    const Entry& e = _entries[_sweep[i].second];
    const float end = e.shape->bounds.max[axis];
    for (size_t j = i + 1; j < _sweep.size() && _sweep[j].first < end; ++j) {
      const Entry& f = _entries[_sweep[j].second];
      if (!MayEnter(e, f)) continue;
      const bool eFirst = e.sequence < f.sequence;
      const Entry& lo = eFirst ? e : f;
      const Entry& hi = eFirst ? f : e;
      _pairs.push_back(
          {lo.sequence, hi.sequence, Ref<Collider>(lo.collider), Ref<Collider>(hi.collider)});
    }
  }
  std::sort(_pairs.begin(), _pairs.end());
}

void Physics::SortSweep() {
  // Every key is unique (the entry index breaks ties), so any way of sorting ends in the one
  // same order. Insertion sort walks a nearly sorted list once; when the list turns out far
  // from sorted the full sort takes over.
  for (const auto& s : _sweep)
    if (std::isnan(s.first)) {
      // Then the outcome depends on the starting order: start from the entries' own.
      std::sort(_sweep.begin(), _sweep.end(),
                [](const auto& a, const auto& b) { return a.second < b.second; });
      std::sort(_sweep.begin(), _sweep.end());
      return;
    }
  size_t budget = 4 * _sweep.size() + 16;
  for (size_t i = 1; i < _sweep.size(); ++i) {
    const auto key = _sweep[i];
    size_t j = i;
    for (; j > 0 && budget > 0 && key < _sweep[j - 1]; --j, --budget) _sweep[j] = _sweep[j - 1];
    _sweep[j] = key;
    if (budget == 0) {
      std::sort(_sweep.begin(), _sweep.end());
      return;
    }
  }
}

bool Physics::WasOverlapping(uint64_t a, uint64_t b) const {
  Pair key{std::min(a, b), std::max(a, b), {}, {}};
  return std::binary_search(_lastPairs.begin(), _lastPairs.end(), key);
}

void Physics::FindEntered() {
  _entered.clear();
  size_t k = 0;
  for (const Pair& p : _pairs) {
    while (k < _lastPairs.size() && _lastPairs[k] < p) ++k;
    const bool wasThere = k < _lastPairs.size() && !(p < _lastPairs[k]);
    if (!wasThere) _entered.push_back(p);
  }
}

bool Physics::Current(const Ref<Collider>& collider, uint64_t sequence) {
  Collider* c = collider.Get();
  return c && c->_sequence == sequence;
}

void Physics::DeliverSide(const Ref<Collider>& self, uint64_t selfSequence,
                          const Ref<Collider>& other) {
  // The other side may have left already (an earlier handler despawned it): the entry still
  // happened, so it is reported as long as the collider object exists.
  if (!other) return;
  Ref<SceneObject> bodyObject;
  if (Rigidbody* body = self->AttachedRigidbody(); body && &body->Object() != &self->Object())
    bodyObject = &body->Object();
  DeliverTo(self->Object(), self, selfSequence, other);
  if (SceneObject* o = bodyObject.Get(); o && Current(self, selfSequence))
    DeliverTo(*o, self, selfSequence, other);
}

void Physics::DeliverTo(SceneObject& receiver, const Ref<Collider>& self, uint64_t selfSequence,
                        const Ref<Collider>& other) {
  Ref<SceneObject> target(&receiver);
  // Components added by a handler hear only later entries.
  const size_t count = receiver.Components().size();
  for (size_t i = 0; i < count; ++i) {
    SceneObject* obj = target.Get();
    Collider* otherCollider = other.Get();
    if (!obj || !otherCollider || !Current(self, selfSequence)) return;
    const auto& list = obj->Components();
    if (i >= list.size()) return;
    Component* c = list[i].get();
    if (c->IsActiveAndEnabled()) c->OnTriggerEnter(*otherCollider);
  }
}

}  // namespace platform
