#pragma once
// A template is a function that builds a scene-object tree and returns its root; copying a
// template calls it (see Engine::Instantiate). Builders set the scene data of each component;
// the components wake only after the whole tree is built.
//
// Copies of a Template share one builder, and with it one identity (Key), which the object pool
// keys its copies on: a template made once for the run and copied into the fields of every
// scene that loads gives each of those scenes the same pooled copies and the same records.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

class Engine;
class SceneObject;

class Template {
 public:
  using Builder = std::function<SceneObject*(Engine&)>;

  Template() = default;
  Template(std::nullptr_t) {}
  /// A new template (a new identity) around a builder: a lambda or a Builder.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Template> &&
                                              std::is_invocable_r_v<SceneObject*, F&, Engine&>>>
  Template(F&& build) : _build(std::make_shared<const Builder>(std::forward<F>(build))) {}

  /// Builds a tree; nullptr for an empty template.
  SceneObject* operator()(Engine& engine) const { return *this ? (*_build)(engine) : nullptr; }
  explicit operator bool() const { return _build && *_build; }

  /// What copies of this template have in common, and no other template has while one of them
  /// lives; null for a template made empty.
  const void* Key() const { return _build.get(); }
  /// How many Templates share this one's builder, this one included (0 for none).
  long Holders() const { return _build.use_count(); }

 private:
  std::shared_ptr<const Builder> _build;
};

}  // namespace platform
