// A window: the desktop front end opens an SDL2 window with an OpenGL ES 3 context, builds the
// scene on a thread of its own meanwhile, then steps and draws it each frame. Here the scene is
// a camera and one interface panel whose colour a tween changes; the run ends after a second.
// (SDL_VIDEODRIVER=offscreen keeps the window off screen.)
#include <cstdio>
#include <memory>

#include "desktop/DesktopApp.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace platform;

class PanelScene : public soulroad::DesktopGame {
 public:
  PanelScene(int widthPx, int heightPx) {
    Canvas::SetScreenSize(_engine, Vec2(static_cast<float>(widthPx), static_cast<float>(heightPx)));
    SceneObject* eye = _engine.CreateObject("Main Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>()->backgroundColor = {0.1f, 0.1f, 0.2f, 1};
    Canvas* canvas = Canvas::Create(_engine, "Canvas");
    RectTransform* rect = RectTransform::Create(_engine, "Panel", &canvas->Object());
    rect->SetSizeDelta({600, 600});
    Image* panel = rect->Object().AddComponent<Image>();
    panel->color = {0.9f, 0.3f, 0.2f, 1};
    TweenEngine::Of(_engine).Float(panel, &panel->color.z, 0.9f, 1.0f);
  }
  Engine& GetEngine() override { return _engine; }
  void Step(float dt) override { _engine.Step(dt); }
  // Frames of a fixed length, and an end: a scripted run.
  bool HasScript() const override { return true; }
  bool BeforeFrame() override { return ++_frames <= 60; }

 private:
  Engine _engine;
  int _frames = 0;
};

int main() {
  soulroad::DesktopOptions options;
  options.windowWidth = 270;
  options.windowHeight = 480;
  options.paceFrames = false;
  options.makeGame = [](int w, int h) { return std::make_unique<PanelScene>(w, h); };
  const int status = soulroad::RunDesktop(options);
  std::printf("window closed, status %d\n", status);
  return status;
}
