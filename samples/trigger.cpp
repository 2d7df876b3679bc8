// A trigger: a box slides along x through a gate, and both hear the entry once.
#include "Skeleton.h"
#include "engine/physics/Collider.h"

using namespace platform;

class Announce : public Component {
 public:
  void OnTriggerEnter(Collider& other) override {
    std::printf("%.2f s: %s meets %s\n", GetEngine().GetTime().time, Object().name.c_str(),
                other.Object().tag.Name().c_str());
  }
};

class Slide : public Component {
 public:
  float speed = 4;  // units per second
  void Update() override {
    Vec3 p = Object().Position();
    p.x += speed * GetEngine().GetTime().deltaTime;
    Object().SetPosition(p);
  }
};

int main() {
  sample::Sample s;
  SceneObject* gate = s.engine.CreateObject("gate");
  gate->tag = "Gate";
  gate->AddComponent<BoxCollider>()->isTrigger = true;
  gate->AddComponent<Announce>();

  SceneObject* box = s.engine.CreateObject("box");
  box->tag = "Player";
  box->SetPosition({-4, 0, 0});
  box->AddComponent<BoxCollider>();
  box->AddComponent<Announce>();
  box->AddComponent<Slide>();

  s.Run(2.0f);
  return 0;
}
