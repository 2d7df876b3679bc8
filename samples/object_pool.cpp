// The object pool: copies of a template are spawned, despawned after a delay, and spawned again
// from the despawned ones instead of being built anew.
#include "Skeleton.h"
#include "engine/pool/ObjectPool.h"

using namespace platform;

int main() {
  sample::Sample s;
  int built = 0;
  Template coin = [&built](Engine& engine) {
    ++built;
    return engine.CreateObject("coin");
  };
  ObjectPool& pool = ObjectPool::Of(s.engine);
  auto wave = [&](const char* name) {
    for (int i = 0; i < 3; ++i) {
      SceneObject* c = pool.SpawnAsNew(coin, Vec3(static_cast<float>(i), 0, 0), Quat(1, 0, 0, 0));
      pool.Despawn(c, 0.5f);  // collected half a second later
    }
    std::printf("%.2f s: %s spawned, %d built so far\n", s.Now(), name, built);
  };
  wave("first three");
  s.Run(1.0f);
  std::printf("%.2f s: %d waiting in the pool\n", s.Now(), pool.PooledCount(coin));
  wave("three more");
  std::printf("copies in all: %d\n", pool.CopyCount(coin));
  return built == 3 ? 0 : 1;
}
