/*
 * Checks particle effects, trails, materials, and the lists of renderers and lights by stepping a
 * real engine at a fixed 60 frames per second. Expected counts follow from rate, lifetime and
 * elapsed frames, with a tolerance of one where a particle or point may fall on either side of a
 * frame boundary. Particles and trail points age only as frames are stepped, whereas Clear and
 * deactivation empty them at once. The trail fixture builds on the effects fixture and adds an
 * object that moves before each frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/ParticleEffect.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Trail.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Random.h"

using namespace platform;

namespace {

constexpr float kDt = 1 / 60.f;

class EffectsTest : public ::testing::Test {
 protected:
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(kDt);
  }
  // AddComponent has already woken the component when these fields are set, so the tests depend on
  // playOnAwake being read later, by the first Step at the earliest.
  ParticleEffect* MakeEffect(float rate, float lifetime, bool playOnAwake = true) {
    SceneObject* o = engine.CreateObject("fx");
    auto* fx = o->AddComponent<ParticleEffect>();
    fx->rateOverTime = rate;
    fx->startLifetime = lifetime;
    fx->playOnAwake = playOnAwake;
    return fx;
  }

  Engine engine;
};

TEST_F(EffectsTest, ParticlesEmitAtTheRateAndLiveOutTheirLifeAfterStop) {
  ParticleEffect* fx = MakeEffect(30, 0.5f);
  Step(60);
  EXPECT_TRUE(fx->IsEmitting());
  EXPECT_NEAR(fx->ParticleCount(), 15, 1);  // rate x lifetime
  fx->Stop();
  // Ten frames are about 0.17 s, in which roughly 5 of the 15 particles reach the end of their 0.5
  // s; the 30 frames after that outlast the youngest.
  Step(10);
  int afterStop = fx->ParticleCount();
  EXPECT_GT(afterStop, 0);  // existing particles carry on
  EXPECT_LT(afterStop, 15);
  Step(30);
  EXPECT_FALSE(fx->HasLiveParticles());
  fx->Play();
  // 6 frames are 0.1 s, and 30 per second gives 3 particles.
  Step(6);
  EXPECT_NEAR(fx->ParticleCount(), 3, 1);
}

TEST_F(EffectsTest, ParticlesWaitForPlayWhenNotPlayingOnAwake) {
  ParticleEffect* fx = MakeEffect(60, 1, false);
  Step(30);
  EXPECT_EQ(fx->ParticleCount(), 0);
  // Turning emission on is enough to start an effect that was never played. Half a second at 60
  // per second gives 30, and none has yet reached its lifetime of 1 s.
  fx->SetEmission(true);
  Step(30);
  EXPECT_NEAR(fx->ParticleCount(), 30, 1);
  fx->Object().SetActive(false);  // they go with the object, not freeze in the air
  EXPECT_EQ(fx->ParticleCount(), 0);
}

TEST_F(EffectsTest, ParticleCountIsCappedAtCapacity) {
  // One frame asks for about 16.7 million particles, and the 10 s lifetime keeps any from expiring
  // during the test, so the count can only stay at the cap.
  ParticleEffect* fx = MakeEffect(1e9f, 10);
  Step();
  EXPECT_EQ(fx->ParticleCount(), ParticleEffect::kCapacity);
  fx->Emit(50);
  Step(5);
  EXPECT_EQ(fx->ParticleCount(), ParticleEffect::kCapacity);
}

TEST_F(EffectsTest, ParticlesFlyFadeAndFallInWorldSpace) {
  // With a rate of 0, particles come from Emit alone, which makes the counts exact.
  ParticleEffect* fx = MakeEffect(0, 1);
  fx->Object().SetPosition({0, 10, 0});
  fx->startSpeed = 4;
  fx->color = {1, 0.5f, 0, 0.8f};
  fx->Emit(20);
  fx->Object().SetPosition({100, 0, 0});  // emitted particles stay where they were born
  Step(30);
  ASSERT_EQ(fx->ParticleCount(), 20);
  for (const auto& p : fx->Particles()) {
    // 30 frames are 0.5 s: at speed 4 that is 2 units from the birth point, and half of the 1 s
    // lifetime takes alpha from 0.8 to 0.4.
    EXPECT_NEAR(glm::length(p.position - Vec3(0, 10, 0)), 2.0f, 0.05f);
    EXPECT_NEAR(p.alpha, 0.4f, 0.02f);
  }
  fx->Clear();
  // Without a start speed, gravity alone moves the particle. It falls about 1.2 units in 0.5 s
  // from the emitter, now at y = 0, so -0.5 leaves a wide margin.
  fx->startSpeed = 0;
  fx->gravityModifier = 1;
  fx->Emit(1);
  Step(30);
  EXPECT_LT(fx->Particles()[0].position.y, -0.5f);
}

TEST_F(EffectsTest, ParticlesUseTheirOwnSeededGenerator) {
  Random::InitState(7);
  Random::State before = Random::GetState();
  ParticleEffect* a = MakeEffect(0, 1);
  ParticleEffect* b = MakeEffect(0, 1);
  a->Emit(10);
  b->Emit(10);
  Step(5);
  // Emitting must not draw from the shared generator, or adding an effect would shift the random
  // numbers that other code gets.
  EXPECT_TRUE(Random::GetState().engine == before.engine);
  // Two effects that were not reseeded share a starting seed, so their particles match one by one.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a->Particles()[i].velocity, b->Particles()[i].velocity);
  b->Reseed(99);
  b->Clear();
  b->Emit(1);
  EXPECT_NE(b->Particles()[0].velocity, a->Particles()[0].velocity);
}

class EffectsTrailTest : public EffectsTest {
 protected:
  EffectsTrailTest() {
    obj = engine.CreateObject("runner");
    trail = obj->AddComponent<Trail>();
  }
  // Moves one unit along +Z per frame.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) {
      // The move comes before the Step, so the frame samples the new position and frame n records
      // z = n.
      obj->SetPosition(obj->Position() + kForward);
      Step();
    }
  }

  SceneObject* obj;
  Trail* trail;
};

TEST_F(EffectsTrailTest, PointsOlderThanTheTimeDropOff) {
  trail->time = 0.5f;
  Run(60);
  // At 60 points per second, a trail time of 0.5 s holds about 30.
  EXPECT_NEAR(trail->PointCount(), 30, 1);
  EXPECT_FLOAT_EQ(trail->GetPoint(trail->PointCount() - 1).position.z, 60);
  EXPECT_FLOAT_EQ(trail->WidthAt(trail->PointCount() - 1), 0.5f);  // newest: start width
  EXPECT_LT(trail->WidthAt(0), 0.05f);                             // oldest: near the end width
  Step(60);  // standing still: nothing new, the rest expires
  EXPECT_EQ(trail->PointCount(), 0);
}

TEST_F(EffectsTrailTest, StandingStillAddsNoPoints) {
  Step(10);
  EXPECT_EQ(trail->PointCount(), 1);
  obj->SetPosition(obj->Position() + Vec3(0.05f, 0, 0));  // under the minimum distance
  Step();
  EXPECT_EQ(trail->PointCount(), 1);
}

TEST_F(EffectsTrailTest, RingBufferKeepsTheNewestPoints) {
  // A long trail time rules out expiry, so the capacity alone decides which points go.
  trail->time = 100;
  Run(Trail::kCapacity + 72);
  ASSERT_EQ(trail->PointCount(), Trail::kCapacity);
  // Points were recorded at z = 1 up to kCapacity + 72. The oldest 72 were overwritten, which
  // leaves 73 at index 0, the oldest end.
  EXPECT_FLOAT_EQ(trail->GetPoint(0).position.z, 73);
  EXPECT_FLOAT_EQ(trail->GetPoint(Trail::kCapacity - 1).position.z, Trail::kCapacity + 72);
  for (int i = 1; i < trail->PointCount(); ++i)
    EXPECT_LT(trail->GetPoint(i - 1).time, trail->GetPoint(i).time);
}

TEST_F(EffectsTrailTest, NegativeTimeAndClearDropEveryPoint) {
  Run(10);
  ASSERT_GT(trail->PointCount(), 0);
  trail->Clear();
  EXPECT_EQ(trail->PointCount(), 0);
  Run(10);
  trail->time = -1;
  Run(3);
  EXPECT_EQ(trail->PointCount(), 0);
  trail->time = 1;
  Run(1);
  EXPECT_EQ(trail->PointCount(), 1);
}

TEST(EffectsMaterialTest, PropertiesAreNamedAndCopiedByValue) {
  auto water = Material::Create("Water");
  water->SetFloat("_Wave", 0.3f);
  water->SetTextureOffset("_MainTex", {0.25f, 0});
  water->SetTextureOffset("_MainTex", {0.5f, 0});  // a known name is overwritten, not added
  EXPECT_TRUE(water->HasFloat("_Wave"));
  EXPECT_FALSE(water->HasFloat("_Other"));
  EXPECT_FLOAT_EQ(water->GetFloat("_Other"), 0);
  EXPECT_EQ(water->GetTextureOffset("_MainTex"), Vec2(0.5f, 0));
  EXPECT_EQ(water->TextureOffsets().size(), 1u);

  Material copy;
  // The handle is taken before the copy, so the check below would fail if CopyFrom also took over
  // the source's identity.
  Ref<Material> ref(&copy);
  copy.CopyFrom(*water);
  water->SetFloat("_Wave", 1);
  EXPECT_EQ(copy.shader, "Water");
  EXPECT_FLOAT_EQ(copy.GetFloat("_Wave"), 0.3f);
  EXPECT_EQ(ref.Get(), &copy);  // same identity after the copy
}

TEST_F(EffectsTest, EachRendererOwnsItsMaterial) {
  auto* a = engine.CreateObject("a")->AddComponent<MeshRenderer>();
  auto* b = engine.CreateObject("b")->AddComponent<MeshRenderer>();
  a->material().color = {1, 0, 0, 1};
  EXPECT_EQ(b->material().color, Vec4(1));
  EXPECT_EQ(a->material().shader, "Standard");
}

TEST_F(EffectsTest, RendererListKeepsItsOrderAcrossDisableAndDestroy) {
  auto* a = engine.CreateObject("a")->AddComponent<MeshRenderer>();
  auto* s = engine.CreateObject("s")->AddComponent<SpriteRenderer>();
  auto* c = engine.CreateObject("c")->AddComponent<MeshRenderer>();
  // Unlike a re-enabled camera, a re-enabled renderer keeps its place in the list, and an inactive
  // one stays listed but reports itself as not visible.
  a->SetEnabled(false);
  a->SetEnabled(true);
  s->Object().SetActive(false);
  // This is a reference to the live list, so the comparison after the Step sees the removal
  // without fetching it again.
  auto& list = RendererRegistry::Of(engine).Items();
  ASSERT_EQ(list, (std::vector<Renderer*>{a, s, c}));
  EXPECT_FALSE(s->IsVisible());
  engine.Destroy(&a->Object());
  Step();
  EXPECT_EQ(list, (std::vector<Renderer*>{s, c}));
}

TEST_F(EffectsTest, LightsListTheEnabledOnesOnActiveObjects) {
  auto* sun = engine.CreateObject("sun")->AddComponent<Light>();
  auto* lamp = engine.CreateObject("lamp")->AddComponent<Light>();
  lamp->type = Light::Type::Point;
  auto* off = engine.CreateObject("off")->AddComponent<Light>();
  off->SetEnabled(false);
  auto* hidden = engine.CreateObject("hidden")->AddComponent<Light>();
  hidden->Object().SetActive(false);
  std::vector<Light*> seen;
  Light::ForEach(engine, [&](Light& l) { seen.push_back(&l); });
  EXPECT_EQ(seen, (std::vector<Light*>{sun, lamp}));
}

}  // namespace
