#include "engine/pool/ObjectPoolState.h"

#include <algorithm>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/graphics/ParticleEffect.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Trail.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceGroup.h"
#include "engine/ui/TextLabel.h"

namespace platform {
namespace {

// The kinds of component whose state the record keeps.
constexpr unsigned kReusable = 1, kText = 2, kGroup = 4, kImage = 8, kRenderer = 16, kAnimator = 32,
                   kEffect = 64, kBody = 128, kTrail = 256;

// The kinds a component is, found once for each of its dynamic types: a cast compares type
// names, and a copy has hundreds of components of a few dozen types.
unsigned KindsOf(Component& c) {
  static std::vector<std::pair<const std::type_info*, unsigned>> known;
  const std::type_info* type = &typeid(c);
  for (const auto& [t, kinds] : known)
    if (t == type) return kinds;
  unsigned kinds =
      (dynamic_cast<Reusable*>(&c) ? kReusable : 0) | (dynamic_cast<TextLabel*>(&c) ? kText : 0) |
      (dynamic_cast<InterfaceGroup*>(&c) ? kGroup : 0) | (dynamic_cast<Image*>(&c) ? kImage : 0) |
      (dynamic_cast<Renderer*>(&c) ? kRenderer : 0) |
      (dynamic_cast<Animator*>(&c) ? kAnimator : 0) |
      (dynamic_cast<ParticleEffect*>(&c) ? kEffect : 0) |
      (dynamic_cast<Rigidbody*>(&c) ? kBody : 0) | (dynamic_cast<Trail*>(&c) ? kTrail : 0);
  known.emplace_back(type, kinds);
  return kinds;
}

// The recorded fields of a body and of a trail as references, in BuiltState's order: a copy of
// the tuple records them, assigning to it puts them back.
auto BodyFields(Rigidbody& b) {
  return std::tie(b.mass, b.velocity, b.angularVelocity, b.drag, b.angularDrag, b.useGravity,
                  b.isKinematic);
}
auto TrailFields(Trail& t) {
  return std::tie(t.time, t.widthMultiplier, t.startWidth, t.endWidth, t.color, t.minVertexDistance,
                  t.emitting);
}
// The tuple of values a tuple of references records (for checking it against BuiltState's).
template <class... T>
std::tuple<std::remove_cvref_t<T>...> ValuesOf(std::tuple<T...>);

}  // namespace

SceneObject* BuiltState::Root() const {
  return _objects.empty() ? nullptr : _objects[0].object.Get();
}

void BuiltState::Capture(SceneObject& root) {
  _objects.clear();
  _children.clear();
  _components.clear();
  _texts.clear();
  _groups.clear();
  _images.clear();
  _materials.clear();
  _animators.clear();
  _effects.clear();
  _bodies.clear();
  _trails.clear();
  _targets.clear();
  _rootParent = root.Parent();
  // One allocation per list rather than one per growth: copies are trees of dozens of parts.
  size_t objects = 0, components = 0;
  Count(root, objects, components);
  _objects.reserve(objects);
  _children.reserve(objects);
  _components.reserve(components);
  _materials.reserve(components);
  _targets.reserve(objects + 2 * components);
  Walk(root, -1);
  std::sort(_targets.begin(), _targets.end());
  // A record captured into again keeps its room, as its lists do.
  if (_materials.size() > _builtMaterialRoom) {
    _builtMaterials = std::make_unique<Material[]>(_materials.size());
    _builtMaterialRoom = _materials.size();
  }
  for (size_t i = 0; i < _materials.size(); ++i) _builtMaterials[i].CopyFrom(*_materials[i]);
}

void BuiltState::Count(const SceneObject& object, size_t& objects, size_t& components) {
  ++objects;
  components += object.Components().size();
  for (const SceneObject* child : object.Children()) Count(*child, objects, components);
}

void BuiltState::Walk(SceneObject& object, int parent) {
  static_assert(
      std::is_same_v<BodyState, decltype(ValuesOf(BodyFields(std::declval<Rigidbody&>())))>);
  static_assert(std::is_same_v<TrailLook, decltype(ValuesOf(TrailFields(std::declval<Trail&>())))>);
  const int index = static_cast<int>(_objects.size());
  _objects.push_back({&object, parent, 0, 0, object.LocalPosition(), object.LocalRotation(),
                      object.LocalScale(), object.ActiveSelf()});
  _targets.push_back(object.GetLifeId());
  for (const auto& owned : object.Components()) {
    Component* c = owned.get();
    const unsigned kinds = KindsOf(*c);
    // The kinds are known now: plain casts do (only Reusable is a second base).
    auto* reusable = kinds & kReusable ? dynamic_cast<Reusable*>(c) : nullptr;
    _components.push_back({c, reusable, c->Enabled()});
    if (!reusable) _targets.push_back(c->GetLifeId());
    if (kinds & kText) {
      auto* label = static_cast<TextLabel*>(c);
      _texts.push_back({label, label->Text()});
    }
    if (kinds & kGroup) {
      auto* group = static_cast<InterfaceGroup*>(c);
      _groups.push_back({group, group->alpha});
    }
    Material* material = nullptr;
    if (kinds & kImage) {
      auto* image = static_cast<Image*>(c);
      _images.push_back({image, {image->color, image->FillAmount()}});
      material = &image->material();
    }
    if (kinds & kRenderer) material = &static_cast<Renderer*>(c)->material();
    if (material) {
      _materials.emplace_back(material);
      _targets.push_back(material->GetLifeId());
    }
    if (kinds & kAnimator) {
      auto* animator = static_cast<Animator*>(c);
      _animators.push_back({animator, animator->SavePlayback()});
    }
    if (kinds & kEffect) _effects.emplace_back(static_cast<ParticleEffect*>(c));
    if (kinds & kBody) {
      auto* b = static_cast<Rigidbody*>(c);
      _bodies.push_back({b, BodyFields(*b)});
    }
    if (kinds & kTrail) {
      auto* t = static_cast<Trail*>(c);
      _trails.push_back({t, TrailFields(*t)});
    }
  }
  // The children's records follow in depth-first order; their indices go in a run of their
  // own, filled in as each child's walk begins.
  const std::vector<SceneObject*>& kids = object.Children();
  const size_t first = _children.size();
  _objects[static_cast<size_t>(index)].firstChild = static_cast<int>(first);
  _objects[static_cast<size_t>(index)].childCount = static_cast<int>(kids.size());
  _children.resize(first + kids.size());
  for (size_t k = 0; k < kids.size(); ++k) {
    _children[first + k] = static_cast<int>(_objects.size());
    Walk(*kids[k], index);
  }
}

void BuiltState::Restore() {
  SceneObject* root = Root();
  if (!root) return;
  KillTweens();
  for (ComponentRecord& r : _components) {
    Component* c = r.component.Get();
    if (!c || !r.reusable) continue;
    c->RenewLifeId();
    r.component = c;
    r.reusable->OnReuse();
  }
  RestoreParents();
  for (size_t i = 0; i < _objects.size(); ++i) {
    const ObjectRecord& r = _objects[i];
    SceneObject* o = r.object.Get();
    if (!o) continue;
    o->SetLocalPosition(r.position);
    // Setting a rotation normalises it, which may move its last bit: an unturned part keeps
    // the very rotation it was built with.
    if (o->LocalRotation() != r.rotation) o->SetLocalRotation(r.rotation);
    o->SetLocalScale(r.scale);
    if (i > 0) o->SetActive(r.active);
  }
  for (ComponentRecord& r : _components) {
    Component* c = r.component.Get();
    if (!c) continue;
    c->SetEnabled(r.enabled);
    // Shown again, it wakes as a new copy does: OnEnable, then Start before its first frame.
    c->_started = false;
    c->_pendingStart = false;
  }
  for (auto& [label, text] : _texts)
    if (TextLabel* l = label.Get(); l && l->Text() != text) l->SetText(text);
  for (auto& [group, alpha] : _groups)
    if (InterfaceGroup* g = group.Get()) g->alpha = alpha;
  for (auto& [image, look] : _images)
    if (Image* i = image.Get()) {
      i->color = look.color;
      i->SetFillAmount(look.fill);
    }
  for (size_t i = 0; i < _materials.size(); ++i)
    if (Material* m = _materials[i].Get()) m->CopyFrom(_builtMaterials[i]);
  for (auto& [animator, playback] : _animators)
    if (Animator* a = animator.Get()) a->RestorePlayback(playback);
  // Emission is Start's to choose again (from playOnAwake); the particles' own generator starts
  // over from its seed, as on a new effect.
  for (auto& effect : _effects)
    if (ParticleEffect* p = effect.Get()) p->Rewind();
  // A body comes back at rest (its pending forces and ground contact went when it was switched
  // off), a trail with its built settings and no points.
  for (auto& [body, state] : _bodies)
    if (Rigidbody* b = body.Get()) BodyFields(*b) = state;
  for (auto& [trail, look] : _trails)
    if (Trail* t = trail.Get()) {
      TrailFields(*t) = look;
      t->Clear();
    }
}

void BuiltState::KillTweens() {
  TweenEngine& tweens = TweenEngine::Of(Root()->GetEngine());
  if (tweens.ActiveCount() == 0) return;
  tweens.KillTargets(_targets);
  for (const ComponentRecord& r : _components)
    if (r.reusable && r.component) tweens.Kill(r.component.Get());
}

void BuiltState::RestoreParents() {
  if (SceneObject* root = Root(); root->Parent() != _rootParent.Get())
    root->SetParent(_rootParent.Get(), false);
  // Parts that went elsewhere (re-parented, or detached to stay behind on the road) come home
  // under the inactive root, which switches them off with it.
  for (const ObjectRecord& r : _objects) {
    if (r.parent < 0) continue;
    SceneObject* o = r.object.Get();
    SceneObject* parent = _objects[static_cast<size_t>(r.parent)].object.Get();
    if (o && parent && o->Parent() != parent) o->SetParent(parent, false);
  }
  for (size_t i = 0; i < _objects.size(); ++i)
    if (_objects[i].childCount > 1) RestoreOrder(static_cast<int>(i));
}

void BuiltState::RestoreOrder(int index) {
  const ObjectRecord& r = _objects[static_cast<size_t>(index)];
  SceneObject* parent = r.object.Get();
  if (!parent) return;
  const int* kids = _children.data() + r.firstChild;
  auto recorded = [&](const SceneObject* o) {
    for (int k = 0; k < r.childCount; ++k)
      if (_objects[static_cast<size_t>(kids[k])].object.Get() == o) return true;
    return false;
  };
  // The built children must appear in their built order (anything added since may sit between).
  int next = 0;
  bool inOrder = true;
  for (const SceneObject* child : parent->Children()) {
    if (!recorded(child)) continue;
    while (next < r.childCount && !_objects[static_cast<size_t>(kids[next])].object) ++next;
    if (next >= r.childCount || _objects[static_cast<size_t>(kids[next])].object.Get() != child) {
      inOrder = false;
      break;
    }
    ++next;
  }
  if (inOrder) return;
  // Putting each last in built order leaves them in that order, after anything added since.
  for (int k = 0; k < r.childCount; ++k)
    if (SceneObject* child = _objects[static_cast<size_t>(kids[k])].object.Get())
      child->SetAsLastSibling();
}

}  // namespace platform
