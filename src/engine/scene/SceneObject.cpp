/*
 * Keeps the tree of scene objects, its active state and its placement, and hands component
 * wake-ups and shutdowns to the engine. Each object stores only local placement; world values are
 * worked out on request along the parent chain and cached under a stamp, so a read costs little
 * while nothing above has moved. World setters convert through the parent and store local values.
 * Changes of parent or active flag end in RefreshActiveInHierarchy, which walks down the tree.
 */
#include "engine/scene/SceneObject.h"

#include <algorithm>

#include "engine/scene/Engine.h"

namespace platform {

SceneObject::SceneObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), _engine(&engine) {}

SceneObject::~SceneObject() {
  // Retired before the components go, so a Ref to this object already reads empty while they are
  // destroyed. The base destructor's own Retire then finds the id dead and does nothing.
  Retire();
  _components.clear();
}

void SceneObject::Attach(std::unique_ptr<Component> c, uint8_t hooks, const void* classKey) {
  Component* raw = c.get();
  raw->_object = this;
  raw->_hooks = hooks;
  raw->_class = classKey;
  _components.push_back(std::move(c));
  HierarchyChanged();
  // Comes last: the engine gets a component that is already owned, listed and linked to its
  // object.
  _engine->OnComponentAttached(raw);
}

void SceneObject::DetachChild(SceneObject* child) {
  auto it = std::find(_children.begin(), _children.end(), child);
  if (it != _children.end()) _children.erase(it);
}

// Strict: an object is not its own child, and a null ancestor gives false.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* p = _parent; p; p = p->_parent)
    if (p == ancestor) return true;
  return false;
}

// Depth first: a match deep under the first child wins over the second child itself. Inactive
// objects count; this object does not.
SceneObject* SceneObject::Find(const std::string& childName) const {
  for (auto* ch : _children) {
    if (ch->name == childName) return ch;
    if (auto* found = ch->Find(childName)) return found;
  }
  return nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  // Refusing itself and its own descendants keeps the parent chain free of loops, which every
  // upward walk here relies on to end.
  if (parent == _parent || parent == this || (parent && parent->IsChildOf(this))) return;
  Vec3 worldPos{}, worldScale{};
  Quat worldRot{};
  if (worldPositionStays) {
    // Read while the old parent is still linked; afterwards these would give the new placement.
    worldPos = Position();
    worldRot = Rotation();
    worldScale = LossyScale();
  }
  if (_parent) _parent->DetachChild(this);
  _parent = parent;
  Touch();
  HierarchyChanged();
  if (parent) parent->_children.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // World scale 6 under parent scale -2 gives 6 / 2 * -1 = -3. A parent scale of 0 gives 0,
    // since its sign is 0 and the floor avoids dividing by zero.
    Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1);
    _localScale =
        worldScale / glm::max(glm::abs(parentScale), Vec3(1e-9f)) * glm::sign(parentScale);
    Touch();
  }
  RefreshActiveInHierarchy();
}

void SceneObject::SetAsLastSibling() {
  if (!_parent) return;
  std::vector<SceneObject*>& siblings = _parent->_children;
  auto at = std::find(siblings.begin(), siblings.end(), this);
  if (at == siblings.end() || at + 1 == siblings.end()) return;
  // Moves this one to the end and keeps the others in order: B in A B C D gives A C D B.
  std::rotate(at, at + 1, siblings.end());
  HierarchyChanged();
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActiveInHierarchy();
}

// An unchanged result ends the walk, so switching on a child of an inactive parent runs nothing
// until the parent comes on.
void SceneObject::RefreshActiveInHierarchy() {
  bool now = _activeSelf && (!_parent || _parent->_activeInHierarchy);
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  Engine& engine = *_engine;
  if (now) {
    // During a build only the flags change here; waking waits for the build's end.
    if (!engine.IsBuilding()) {
      // Indexed, with the size read again each turn, because a hook may add components.
      for (size_t i = 0; i < _components.size(); ++i) {
        if (!_activeInHierarchy) return;  // a hook switched us off again
        Component* c = _components[i].get();
        // A disabled component still goes through once if it has never awoken.
        if (c->_enabled || !c->_awoken) engine.ActivateComponent(c);
      }
    }
  } else {
    for (size_t i = 0; i < _components.size(); ++i) {
      Component* c = _components[i].get();
      engine.DeactivateComponent(c);
      engine._routines.StopOwnedBy(c->GetLifeId());
    }
  }
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->RefreshActiveInHierarchy();
}

const Mat4& SceneObject::CachedLocalMatrix() const {
  // Kept until the object's own placement changes: a moving ancestor recomputes the chain
  // below it from the matrices its unmoved descendants already have.
  if (_localMatrixStamp == _transformStamp) return _localMatrix;
  Mat4 m = glm::mat4_cast(_localRotation);
  // Scaling the rotation's columns applies scale first, then rotation; the last column adds the
  // translation.
  m[0] *= _localScale.x;
  m[1] *= _localScale.y;
  m[2] *= _localScale.z;
  m[3] = Vec4(_localPosition, 1);
  _localMatrix = m;
  _localMatrixStamp = _transformStamp;
  return _localMatrix;
}

template <class T, class LocalOf>
T SceneObject::ChainProduct(const SceneObject* self, KeptChain<T>& kept, uint64_t lastStamp,
                            LocalOf localOf) {
  // The product runs from the object up: top * (... * (parent * local)). Its first levels are
  // kept from the last time, while none of them has moved since, so an object under a moving
  // ancestor multiplies only from the moving level up (the very same numbers).
  const SceneObject* p = self;
  T product{};
  int levels = 0;
  uint64_t keptStamp = 0;
  if (kept.levels > 0) {
    const SceneObject* q = self;
    int i = 0;
    // Kept levels hold only if all are unmoved. With stamps 4, 6, 12 going up and 2 levels kept at
    // stamp 6, both pass and multiplying resumes at the third.
    for (; i < kept.levels && q && q->_transformStamp <= kept.stamp; ++i) q = q->_parent;
    if (i == kept.levels) {
      product = kept.product;
      p = q;
      levels = kept.levels;
      keptStamp = kept.stamp;
    } else {
      kept.levels = 0;
    }
  }
  // Levels still unmoved since the last time (lastStamp) extend what is kept; the first moved
  // one ends it.
  bool still = true;
  for (; p; p = p->_parent) {
    // The first level is copied, so the default value of product is never multiplied in.
    product = levels == 0 ? T(localOf(*p)) : T(localOf(*p) * product);
    ++levels;
    still = still && p->_transformStamp <= lastStamp;
    if (still) {
      kept.product = product;
      kept.levels = levels;
      kept.stamp = keptStamp = std::max(keptStamp, p->_transformStamp);
    }
  }
  return product;
}

const Mat4& SceneObject::CachedWorldMatrix() const {
  const uint64_t stamp = WorldStamp();
  if (stamp == _worldMatrixStamp) return _worldMatrix;
  // The old stamp is passed in as the time of the last result, so it may be overwritten only after
  // this call.
  _worldMatrix =
      ChainProduct(this, _keptMatrix, _worldMatrixStamp,
                   [](const SceneObject& o) -> const Mat4& { return o.CachedLocalMatrix(); });
  _worldMatrixStamp = stamp;
  return _worldMatrix;
}

const Mat4& SceneObject::CachedInverseWorldMatrix() const {
  const uint64_t stamp = WorldStamp();
  if (stamp == _inverseWorldMatrixStamp) return _inverseWorldMatrix;
  _inverseWorldMatrix = glm::inverse(CachedWorldMatrix());
  _inverseWorldMatrixStamp = stamp;
  return _inverseWorldMatrix;
}

Vec3 SceneObject::Position() const {
  if (!_parent) return _localPosition;
  const uint64_t stamp = WorldStamp();
  if (stamp != _worldPositionStamp) {
    _worldPosition = _parent->TransformPoint(_localPosition);
    _worldPositionStamp = stamp;
  }
  return _worldPosition;
}

void SceneObject::SetPosition(const Vec3& world) {
  Place(_localPosition, _parent ? _parent->InverseTransformPoint(world) : world);
}

Quat SceneObject::Rotation() const {
  const uint64_t stamp = WorldStamp();
  if (stamp == _worldRotationStamp) return _worldRotation;
  _worldRotation =
      ChainProduct(this, _keptRotation, _worldRotationStamp,
                   [](const SceneObject& o) -> const Quat& { return o._localRotation; });
  _worldRotationStamp = stamp;
  return _worldRotation;
}

void SceneObject::SetRotation(const Quat& world) {
  Quat q = glm::normalize(world);
  // Undoes the parent's rotation: parent at 90 degrees and world 120 about the same axis store 30.
  Place(_localRotation, _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * q) : q);
}

// Multiplies per axis and ignores rotations between levels, so skew from a turned child under
// uneven scale does not show.
Vec3 SceneObject::LossyScale() const {
  Vec3 s = _localScale;
  for (const SceneObject* p = _parent; p; p = p->_parent) s *= p->_localScale;
  return s;
}

Vec3 SceneObject::TransformPoint(const Vec3& local) const {
  return Vec3(CachedWorldMatrix() * Vec4(local, 1));
}

Vec3 SceneObject::InverseTransformPoint(const Vec3& world) const {
  return Vec3(WorldToLocalMatrix() * Vec4(world, 1));
}

void SceneObject::LookAt(const Vec3& worldPoint, const Vec3& up) {
  SetRotation(LookRotation(worldPoint - Position(), up));
}

}  // namespace platform
