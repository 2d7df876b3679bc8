#pragma once
// A node of the scene graph: name, tag, layer, its own active flag, a parent, children, a local
// placement and attached components. The Engine owns every object; everything else holds
// raw pointers only for the length of a call, and Ref<> handles across frames.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/InternedName.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"

namespace platform {

class Engine;

class SceneObject final : public Tracked {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;

  std::string name;
  InternedName tag{"Untagged"};
  /// Layer number 0..31 (see Layers for the names).
  int layer = 0;

  Engine& GetEngine() const { return *_engine; }

  // --- hierarchy ---
  SceneObject* Parent() const { return _parent; }
  const std::vector<SceneObject*>& Children() const { return _children; }
  int ChildCount() const { return static_cast<int>(_children.size()); }
  SceneObject* Child(int index) const { return _children.at(static_cast<size_t>(index)); }
  /// Re-parents; with worldPositionStays the world placement is kept, else the local one.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  /// Moves this object to the end of its parent's children; its placement stays as it is.
  void SetAsLastSibling();
  /// First descendant (depth first) with this name, or nullptr.
  SceneObject* Find(const std::string& childName) const;
  bool IsChildOf(const SceneObject* ancestor) const;

  // --- active state ---
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // --- placement ---
  Vec3 LocalPosition() const { return _localPosition; }
  void SetLocalPosition(const Vec3& p) { Place(_localPosition, p); }
  Quat LocalRotation() const { return _localRotation; }
  void SetLocalRotation(const Quat& q) { Place(_localRotation, glm::normalize(q)); }
  Vec3 LocalEulerAngles() const { return QuatToEuler(_localRotation); }
  void SetLocalEulerAngles(const Vec3& degrees) { Place(_localRotation, EulerToQuat(degrees)); }
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalScale(const Vec3& s) { Place(_localScale, s); }

  Vec3 Position() const;
  void SetPosition(const Vec3& world);
  Quat Rotation() const;
  void SetRotation(const Quat& world);
  Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
  /// World scale, ignoring any skew from rotated parents.
  Vec3 LossyScale() const;

  /// Grows whenever this object's placement in the world may have changed (its own local
  /// placement or parent, or an ancestor's): equal stamps mean an unmoved object.
  uint64_t WorldStamp() const {
    uint64_t most = _transformStamp;
    for (const SceneObject* p = _parent; p; p = p->_parent)
      most = std::max(most, p->_transformStamp);
    return most;
  }
  /// WorldStamp, with whether this object or an ancestor is to be destroyed at the end of the
  /// frame (`doomed`), found in the same walk up the parents.
  uint64_t WorldStamp(bool& doomed) const {
    uint64_t most = _transformStamp;
    bool destroyed = _destroyRequested;
    for (const SceneObject* p = _parent; p; p = p->_parent) {
      most = std::max(most, p->_transformStamp);
      destroyed = destroyed || p->_destroyRequested;
    }
    doomed = destroyed;
    return most;
  }
  /// Grows whenever this object's parent chain, or the components on an object of it, may
  /// have changed (a re-parenting, a component added or removed): equal stamps mean that a
  /// search up the parents finds what it found before.
  uint64_t HierarchyStamp() const {
    uint64_t most = _hierarchyStamp;
    for (const SceneObject* p = _parent; p; p = p->_parent)
      most = std::max(most, p->_hierarchyStamp);
    return most;
  }
  Mat4 LocalMatrix() const { return CachedLocalMatrix(); }
  Mat4 LocalToWorldMatrix() const { return CachedWorldMatrix(); }
  Mat4 WorldToLocalMatrix() const { return CachedInverseWorldMatrix(); }
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Up() const { return Rotation() * kUp; }
  Vec3 Right() const { return Rotation() * kRight; }
  void LookAt(const Vec3& worldPoint, const Vec3& up = kUp);

  // --- components ---
  /// Attaches a new component. Outside a template build it wakes at once if the object is active.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned), HooksOf<T>(), &ClassKey<T>::id);
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroyRequested()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
  }
  /// This object first, then its descendants depth first; inactive ones only on request.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* ch : _children)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !_activeInHierarchy) return;
    GetComponents<T>(out);
    for (auto* ch : _children) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  /// This object first, then its ancestors nearest first.
  template <class T>
  T* GetComponentInParent(bool includeInactive = true) const {
    for (const SceneObject* o = this; o; o = o->_parent)
      if (includeInactive || o->_activeInHierarchy)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  /// Survives scene loads (moved into every newly loaded scene).
  bool keepAcrossLoads = false;
  bool IsDestroyRequested() const { return _destroyRequested; }

  // Bits of Component::_hooks.
  static constexpr uint8_t kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4;

 private:
  friend class Engine;

  template <class T>
  static constexpr uint8_t HooksOf() {
    uint8_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
      h |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
      h |= kHookFixedUpdate;
    return h;
  }
  void Attach(std::unique_ptr<Component> c, uint8_t hooks, const void* classKey);
  // The matrices as kept (see the stamps below), read in place.
  const Mat4& CachedLocalMatrix() const;
  const Mat4& CachedWorldMatrix() const;
  const Mat4& CachedInverseWorldMatrix() const;
  void RefreshActiveInHierarchy();
  void DetachChild(SceneObject* child);

  Engine* _engine;
  SceneObject* _parent = nullptr;
  std::vector<SceneObject*> _children;
  std::vector<std::unique_ptr<Component>> _components;
  void Touch() { _transformStamp = ++s_transformClock; }
  // Sets one part of the placement; the very same value (bit for bit) is no move, so whatever
  // is kept from the placement stays good.
  template <class T>
  void Place(T& part, const T& value) {
    if (std::memcmp(&part, &value, sizeof(T)) == 0) return;
    part = value;
    Touch();
  }
  void HierarchyChanged() { _hierarchyStamp = ++s_transformClock; }
  uint64_t _transformStamp = 0;
  uint64_t _hierarchyStamp = 0;
  /// One clock for every object: a stamp is never reused, so a changed chain always compares
  /// higher.
  static inline uint64_t s_transformClock = 0;
  // The world matrix and rotation as last computed, with the WorldStamp they were computed at:
  // an object that did not move answers from here (the very same numbers, computed once).
  mutable Mat4 _localMatrix{1};
  mutable uint64_t _localMatrixStamp = ~uint64_t{0};
  mutable Mat4 _worldMatrix{1};
  mutable Quat _worldRotation{1, 0, 0, 0};
  mutable uint64_t _worldMatrixStamp = ~uint64_t{0};
  mutable uint64_t _worldRotationStamp = ~uint64_t{0};
  // The world position and the inverse world matrix, kept the same way: a camera or a parent
  // that many objects read from works them out once a move, not once a read.
  // The product of the local placements of this object and its next levels - 1 ancestors,
  // good while none of them has a stamp past `stamp`.
  template <class T>
  struct KeptChain {
    T product{};
    uint64_t stamp = 0;
    int levels = 0;
  };
  template <class T, class LocalOf>
  static T ChainProduct(const SceneObject* self, KeptChain<T>& kept, uint64_t lastStamp,
                        LocalOf localOf);
  mutable KeptChain<Mat4> _keptMatrix;
  mutable KeptChain<Quat> _keptRotation;
  mutable Vec3 _worldPosition{0};
  mutable uint64_t _worldPositionStamp = ~uint64_t{0};
  mutable Mat4 _inverseWorldMatrix{1};
  mutable uint64_t _inverseWorldMatrixStamp = ~uint64_t{0};
  Vec3 _localPosition{0};
  Quat _localRotation{1, 0, 0, 0};
  Vec3 _localScale{1};
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyRequested = false;
  size_t _slot = 0;  // where the engine's object list holds it
};

}  // namespace platform
