/*
 * Keeps a tree of objects whose placement is stored relative to the parent and whose world values
 * are worked out on demand. Setters write local values and call Touch; the matrix, position and
 * rotation getters recompute only when WorldStamp differs from the stamp saved with their cached
 * result. Active state runs the other way, pushed from parent to children by
 * RefreshActiveInHierarchy.
 */
#include "platform/SceneObject.h"

#include <algorithm>

#include "platform/Engine.h"

namespace platform {

SceneObject::SceneObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), _engine(&engine) {}

// Retire runs first, while the components still exist.
SceneObject::~SceneObject() {
  Retire();
  _components.clear();
}

// The back pointer, hooks and class key are set before the engine is told, so it receives a
// component that is already filled in and listed.
void SceneObject::Attach(std::unique_ptr<Component> c, uint8_t hooks, const void* classKey) {
  Component* raw = c.get();
  raw->_object = this;
  raw->_hooks = hooks;
  raw->_class = classKey;
  _components.push_back(std::move(c));
  HierarchyChanged();
  _engine->OnComponentAttached(raw);
}

void SceneObject::DetachChild(SceneObject* child) {
  auto it = std::find(_children.begin(), _children.end(), child);
  if (it != _children.end()) _children.erase(it);
}

// Strict: an object is not its own child, which is why SetParent tests for itself separately.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* p = _parent; p; p = p->_parent)
    if (p == ancestor) return true;
  return false;
}

// Depth first: a match deep under the first child wins over a direct second child. The object
// itself is not tested.
SceneObject* SceneObject::Find(const std::string& childName) const {
  for (auto* ch : _children) {
    if (ch->name == childName) return ch;
    if (auto* found = ch->Find(childName)) return found;
  }
  return nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  // Refusing itself and its own descendants keeps the tree free of cycles, which would make the
  // walks up _parent endless.
  if (parent == _parent || parent == this || (parent && parent->IsChildOf(this))) return;
  Vec3 worldPos{}, worldScale{};
  Quat worldRot{};
  if (worldPositionStays) {
    // Read before the link changes, since these depend on the old parent chain.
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
    Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1);
    // Undoes the parent's scale per axis: world 6 under parent -2 gives 6 / 2 * -1 = -3, and -3 *
    // -2 is 6 again. A zero parent axis has sign 0, so the result is 0 instead of a huge number.
    _localScale =
        worldScale / glm::max(glm::abs(parentScale), Vec3(1e-9f)) * glm::sign(parentScale);
    Touch();
  }
  RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  RefreshActiveInHierarchy();
}

void SceneObject::RefreshActiveInHierarchy() {
  bool now = _activeSelf && (!_parent || _parent->_activeInHierarchy);
  // An unchanged state ends the walk here, so the subtree below is not visited.
  if (now == _activeInHierarchy) return;
  // Set before any hook or child runs, because both read it.
  _activeInHierarchy = now;
  Engine& engine = *_engine;
  if (now) {
    if (!engine.IsBuilding()) {
      // Indexed, with the size read again each time, so a hook that attaches a component does not
      // invalidate the loop.
      for (size_t i = 0; i < _components.size(); ++i) {
        if (!_activeInHierarchy) return;  // a hook switched us off again
        Component* c = _components[i].get();
        // A disabled component still goes through once if it has not awoken yet.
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
  // Scaling the rotation's columns gives translation * rotation * scale, so a point is scaled
  // first.
  m[0] *= _localScale.x;
  m[1] *= _localScale.y;
  m[2] *= _localScale.z;
  m[3] = Vec4(_localPosition, 1);
  _localMatrix = m;
  _localMatrixStamp = _transformStamp;
  return _localMatrix;
}

const Mat4& SceneObject::CachedWorldMatrix() const {
  const uint64_t stamp = WorldStamp();
  if (stamp == _worldMatrixStamp) return _worldMatrix;
  // The product runs from this object up: m = top * (... * (parent * local)). Its first levels
  // are kept from the last time, while none of them has moved since, so an object under a
  // moving ancestor multiplies only from the moving level up (the very same numbers).
  const SceneObject* p = this;
  Mat4 m(1);
  int levels = 0;
  uint64_t keptStamp = 0;
  if (_keptLevels > 0) {
    const SceneObject* q = this;
    int i = 0;
    // Counts how many kept levels are unmoved; q ends on the first ancestor above them. If only
    // the grandparent moved, the kept parent * local is reused and the loop below starts at the
    // grandparent.
    for (; i < _keptLevels && q && q->_transformStamp <= _keptStamp; ++i) q = q->_parent;
    if (i == _keptLevels) {
      m = _keptProduct;
      p = q;
      levels = _keptLevels;
      keptStamp = _keptStamp;
    } else {
      _keptLevels = 0;
    }
  }
  // Levels still unmoved since the last time extend what is kept; the first moved one ends it.
  bool still = true;
  for (; p; p = p->_parent) {
    m = levels == 0 ? p->CachedLocalMatrix() : p->CachedLocalMatrix() * m;
    ++levels;
    still = still && p->_transformStamp <= _worldMatrixStamp;
    if (still) {
      _keptProduct = m;
      _keptLevels = levels;
      // The newest stamp among the kept levels: with 4 and 7 it is 7, so one comparison value
      // serves them all.
      _keptStamp = keptStamp = std::max(keptStamp, p->_transformStamp);
    }
  }
  _worldMatrix = m;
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
    // The local position is in the parent's space, so the parent's matrix is enough and this
    // object's own is not built.
    _worldPosition = _parent->TransformPoint(_localPosition);
    _worldPositionStamp = stamp;
  }
  return _worldPosition;
}

void SceneObject::SetPosition(const Vec3& world) {
  _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
  Touch();
}

Quat SceneObject::Rotation() const {
  const uint64_t stamp = WorldStamp();
  if (stamp == _worldRotationStamp) return _worldRotation;
  Quat q = _localRotation;
  // Ancestors multiply on the left, so the local rotation applies first. Scale plays no part.
  for (const SceneObject* p = _parent; p; p = p->_parent) q = p->_localRotation * q;
  _worldRotation = q;
  _worldRotationStamp = stamp;
  return q;
}

void SceneObject::SetRotation(const Quat& world) {
  Quat q = glm::normalize(world);
  // World is parent * local, so local is inverse(parent) * world; normalizing again trims rounding
  // drift.
  _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * q) : q;
  Touch();
}

// Multiplies scales per axis and ignores rotations, so it is only approximate where a rotated
// object sits under an unevenly scaled one.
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
