#pragma once
// Loads a scene by build index in the background behind a loading display, and lets it take
// over once ready. One loader lives for the whole run: it survives loads, and copies that come
// with a newly loaded scene remove themselves.
#include "engine/scene/Component.h"
#include "engine/scene/Lifetime.h"
#include "engine/time/Routine.h"

namespace platform {
class SceneObject;
class Image;
class TextLabel;
}  // namespace platform

namespace Zundral {

class SceneLoader : public platform::Component {
 public:
  bool _showProgress = false;
  platform::Ref<platform::SceneObject> _loadingGroup;
  platform::Ref<platform::SceneObject> _loadingCircle;
  platform::Ref<platform::SceneObject> _progressCircle;
  platform::Ref<platform::SceneObject> _loadingBar;
  platform::Ref<platform::Image> _progressBar;
  platform::Ref<platform::TextLabel> _progressText;

  /// The one loader of the run (empty before the first is created).
  static platform::Ref<SceneLoader> Instance;

  void Awake() override;
  /// Shows the loading display and loads the scene with this build index.
  void LoadScene(int sceneIndex);

 private:
  platform::Routine LoadRoutine(int sceneIndex);
};

}  // namespace Zundral
