// Interface events: a press and a release over a button on a canvas reach its listeners before
// any Update of that frame; a release off the button is no click.
#include "Skeleton.h"
#include "engine/services/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace platform;

int main() {
  sample::Sample s;
  Canvas::SetScreenSize(s.engine, {540, 960});
  Canvas* canvas = Canvas::Create(s.engine, "Canvas");
  RectTransform* rect = RectTransform::Create(s.engine, "Play", &canvas->Object());
  rect->SetSizeDelta({400, 200});  // canvas units: the middle of the screen
  rect->Object().AddComponent<Image>();
  auto* button = rect->Object().AddComponent<Button>();
  int clicks = 0;
  button->onPointerDown.AddListener([&] { std::printf("%.2f s: pressed\n", s.Now()); });
  button->onClick.AddListener([&] {
    ++clicks;
    std::printf("%.2f s: clicked\n", s.Now());
  });

  Input& input = Input::Of(s.engine);
  const Vec2 centre{270, 480}, corner{10, 10};  // pixels
  auto tap = [&](Vec2 down, Vec2 up) {
    input.QueuePointerDown(down);
    s.Run(0.1f);
    input.QueuePointerUp(up);
    s.Run(0.1f);
  };
  tap(centre, centre);  // a click
  tap(centre, corner);  // pressed, then released elsewhere: no click
  tap(corner, corner);  // beside the button: nothing
  std::printf("clicks: %d\n", clicks);
  return clicks == 1 ? 0 : 1;
}
