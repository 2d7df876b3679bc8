#pragma once
// A template is a function that builds a scene-object tree and returns its root; copying a
// template calls it (see Engine::Instantiate). Builders set the scene data of each component;
// the components wake only after the whole tree is built.
#include <functional>

namespace platform {

class Engine;
class SceneObject;

using Template = std::function<SceneObject*(Engine&)>;

}  // namespace platform
