// Enemy contacts in the real game scene: one contact is one charge (balance, failure haptic,
// sound), however the push turns the enemy's model, and walking into the same enemy again
// after the knock-back is a new contact, charged again.
#include <cmath>

#include "engine/audio/Sound.h"
#include "support/PlayedScene.h"

namespace scene {
namespace {

class EnemyContactTest : public PlayedScene {
 protected:
  RecordingSound& Heard() { return dynamic_cast<RecordingSound&>(Services::Of(E()).GetSound()); }
  int EnemySounds() {
    int n = 0;
    for (auto& s : Heard().Events()) n += Heard().ClipName(s.clip) == "enemy_hit";
    return n;
  }
  int FailuresIn(long frame) {
    int n = 0;
    for (auto& h : Haptics()) n += h.type == HapticType::Failure && h.frame == frame;
    return n;
  }
  bool KnockedBack() { return E().Routines().IsRunning(Player()._knockBackroutine); }

  /// Plays `frames` frames; every enemy contact (a new knock-back) must come while no
  /// knock-back runs, and charge one soul gain with one failure haptic. Returns the contacts.
  int PlayCountingContacts(int frames, bool meetEnemies = false) {
    int contacts = 0;
    for (int i = 0; i < frames; ++i) {
      const RoutineHandle knock = Player()._knockBackroutine;
      const bool wasKnockedBack = KnockedBack();
      const int64_t coins = Coins().currencyOwned;
      const float loss = Player().CalculatePlayerGain(1);
      if (meetEnemies && WaitForEnemy()) {
        if (Input::Of(E()).GetPointer()) Release();
      } else if (!Input::Of(E()).GetPointer() && Player()._canMove) {
        Hold();  // let go by a soul scene, or done waiting for an enemy
      }
      Frames(1);
      // The knock-back lets go of its handle when it ends; a contact starts a new one.
      if (Player()._knockBackroutine == knock || !KnockedBack()) continue;
      ++contacts;
      SCOPED_TRACE("contact at t=" + std::to_string(E().GetTime().time));
      EXPECT_FALSE(wasKnockedBack) << "a second charge while the first contact pushes";
      EXPECT_EQ(Coins().currencyOwned, std::max<int64_t>(coins - static_cast<int64_t>(loss), 0));
      EXPECT_EQ(FailuresIn(E().GetTime().frameCount), 1);
    }
    return contacts;
  }
};

// A walk that meets every enemy of the lap, on two seeds: every contact charges once.
TEST_F(EnemyContactTest, EveryContactOfAWalkIsChargedOnce) {
  for (int seed : {1, 7}) {
    NewSave();
    SCOPED_TRACE("seed " + std::to_string(seed));
    options.seed = seed;
    Start();
    Run(0.5f - kFrame);
    Hold();
    const int contacts = PlayCountingContacts(95 * 60, true);
    EXPECT_GE(contacts, 2) << "the walk meets enemies";
    EXPECT_EQ(EnemySounds(), contacts);
    session.reset();
  }
}

// An enemy standing in the runner's way: knocked back, the runner walks on into it again, and
// each of those contacts is charged.
TEST_F(EnemyContactTest, WalkingIntoTheSameEnemyAgainIsChargedAgain) {
  StoreString("CoinsOwned", "500");
  Start();
  Enemy* enemy = NextAhead<Enemy>();
  ASSERT_NE(enemy, nullptr);
  // Its patrol stops on the centre line; the push still turns it and lets it go again.
  enemy->seq.Kill();
  enemy->_turn.Kill();
  SceneObject& model = *enemy->_model;
  model.SetLocalPosition(Vec3(0, model.LocalPosition().y, model.LocalPosition().z));
  const float loss = Player().CalculatePlayerGain(1);
  GoTo(DistanceOf(model.Position()) - 4);
  Frames(1);
  const int64_t before = Coins().currencyOwned;
  Hold();
  const int contacts = PlayCountingContacts(4 * 60);
  EXPECT_GE(contacts, 2) << "walked into it again";
  EXPECT_EQ(Coins().currencyOwned, before - contacts * static_cast<int64_t>(loss));
  EXPECT_EQ(EnemySounds(), contacts);
  EXPECT_LT(Distance(), DistanceOf(model.Position())) << "never walked through it";
}

}  // namespace
}  // namespace scene
