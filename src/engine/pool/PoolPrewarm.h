#pragma once
// Fills the object pool with copies of templates a scene will spawn later, one copy a frame from
// the scene's second frame on: the first frame is busy enough with every Start, and a copy
// built now and then costs a frame little. Done, it switches itself off.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace platform {

class ObjectPool;

class PoolPrewarm : public Component {
 public:
  /// Asks for copies of `tmpl` that behave as new (ObjectPool::Prewarm) until `count` exist.
  /// The template must outlive this component.
  void Add(const Template& tmpl, int count);
  /// Whether every copy asked for exists, or was built and not kept (a pool that reuses
  /// nothing, a template that builds nothing): nothing more is built.
  bool Done();

  void Start() override;
  void Update() override;

 private:
  struct Wanted {
    const Template* tmpl;
    int count;
    int built;  // tries so far: no more than `count`
  };
  static bool Wanting(const Wanted& w, ObjectPool& pool);
  std::vector<Wanted> _wanted;
  long _startFrame = 0;
};

}  // namespace platform
