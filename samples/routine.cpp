// A timed routine: waits in game time, in real time and for a frame, and ends with its object.
#include "Skeleton.h"

using namespace platform;

class Blinker : public Component {
 public:
  Routine Blink() {
    for (int i = 0; i < 3; ++i) {
      std::printf("%.2f s: blink %d\n", GetEngine().GetTime().time, i);
      co_await WaitForSeconds(0.5f);
    }
    co_await WaitForSecondsRealtime(0.25f);
    co_await NextFrame();
    std::printf("%.2f s: done\n", GetEngine().GetTime().time);
  }
  void Start() override { StartCoroutine(Blink()); }
};

int main() {
  sample::Sample s;
  s.host->AddComponent<Blinker>();
  s.Run(2.0f);
  return 0;
}
