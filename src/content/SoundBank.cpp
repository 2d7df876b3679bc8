#include "content/SoundBank.h"

#include <memory>

#include "content/Music.h"
#include "content/Synth.h"
#include "engine/scene/Engine.h"
#include "engine/services/Services.h"
#include "presentation/GameSounds.h"

using namespace platform;

namespace Zundral::content {
namespace {

using synth::Envelope;
using synth::Filter;
using synth::Partial;
using synth::Tape;
using synth::Timbre;

// Note frequencies (Hz).
constexpr float D3 = 146.83f, E3 = 164.81f, G3 = 196.0f, A3 = 220.0f, C4 = 261.63f, D4 = 293.66f,
                E4 = 329.63f, G4 = 392.0f, A4 = 440.0f, C5 = 523.25f, E5 = 659.26f, G5 = 783.99f,
                A5 = 880.0f, C6 = 1046.5f, E6 = 1318.5f, G6 = 1568.0f, B6 = 1975.5f, C7 = 2093.0f,
                E7 = 2637.0f;

// Timbres: a struck metal bar (inharmonic, its high partials dying first), a glass chime, a
// wooden mallet, a soft horn and a hollow reed.
const Timbre kBell{{1, 1}, {2.76f, 0.45f, 0.12f}, {5.40f, 0.25f, 0.05f}, {8.93f, 0.12f, 0.03f}};
const Timbre kGlass{{1, 1}, {2.0f, 0.3f, 0.2f}, {3.01f, 0.18f, 0.1f}, {4.17f, 0.12f, 0.06f}};
const Timbre kMallet{{1, 1}, {4.0f, 0.35f, 0.04f}, {10.0f, 0.1f, 0.015f}};
const Timbre kHorn = synth::Saw(6, 1.4f);
const Timbre kReed = synth::Square(6);

struct Recipe {
  const char* name;
  SoundSettings settings;
  float seconds;  // the clip's length
  void (*make)(Tape& t);
};

// Each sound has a timbre and a register of its own: chimes from high bells to low mallets,
// noises in their own bands, so no two events are heard as the same.

// A gain: a bright bell arpeggio climbing a major chord.
void GateGain(Tape& t) {
  const float notes[] = {C6, E6, G6};
  for (int i = 0; i < 3; ++i)
    t.Tone(0.06f * static_cast<float>(i), 0.55f, notes[i], notes[i], kBell, 0.5f,
           {0.002f, 0.22f, 0.08f});
  t.Tone(0.12f, 0.5f, C5, C5, synth::Saw(4, 2), 0.25f, {0.01f, 0.2f, 0.1f});
}
// A loss: a buzzing reed falling a tritone, over a dull thud.
void GateLoss(Tape& t) {
  t.Tone(0, 0.5f, 233, 165, kReed, 0.45f, {0.005f, 0.3f, 0.1f, 9, 0.02f});
  t.Tone(0, 0.5f, 220, 156, kReed, 0.3f, {0.005f, 0.3f, 0.1f});
  t.Tone(0, 0.2f, 90, 50, {{1, 1}}, 0.7f, {0.002f, 0.07f, 0.05f});
}
// A coin: a tiny high ping, above everything the music plays.
void Coin(Tape& t) {
  t.Tone(0, 0.045f, B6, B6, kGlass, 0.5f, {0.001f, 0.03f, 0.01f});
  t.Tone(0.035f, 0.08f, E7, E7, kGlass, 0.55f, {0.001f, 0.035f, 0.02f});
}
// An enemy: a low body blow with a crunch of dark noise.
void EnemyHit(Tape& t) {
  t.Tone(0, 0.35f, 150, 42, {{1, 1}, {2, 0.3f, 0.03f}}, 0.15f, {0.002f, 0.1f, 0.08f});
  t.Noise(0, 0.3f, Filter::Low, 4000, 900, 1.0f, 2.5f, {0.001f, 0.14f, 0.05f});
}
// Souls come in: a choir of soft horns rising a fifth, with sparkles above.
void SoulsIn(Tape& t) {
  const float chord[] = {A3, E4, A4, C5 * 1.06f /* C sharp */};
  for (int i = 0; i < 4; ++i)
    t.Tone(0.1f * static_cast<float>(i), 1.5f, chord[i] / 1.5f, chord[i], kHorn, 0.22f,
           {0.35f, 0, 0.5f, 5, 0.006f});
  const float sparks[] = {E6, A5, C7, E6, A5 * 2};
  for (int i = 0; i < 5; ++i)
    t.Tone(0.5f + 0.2f * static_cast<float>(i), 0.3f, sparks[i], sparks[i], kBell, 0.12f,
           {0.002f, 0.1f, 0.1f});
}
// Souls go out: hollow reeds sinking in a slow tremolo, and a low rumble.
void SoulsOut(Tape& t) {
  const float chord[] = {D4, A3, D3 * 1.19f /* F */};
  for (int i = 0; i < 3; ++i)
    t.Tone(0.12f * static_cast<float>(i), 1.5f, chord[i], chord[i] * 0.5f, kReed, 0.22f,
           {0.1f, 0, 0.6f, 6, 0.012f});
  t.Noise(0.1f, 1.5f, Filter::Low, 300, 120, 1.5f, 0.9f, {0.3f, 0, 0.6f});
}
// A kiss: a little vocal glide up, then a glass twinkle.
void PartnerKiss(Tape& t) {
  t.Tone(0, 0.22f, 600, 1100, synth::Saw(4, 2.2f), 0.5f, {0.02f, 0, 0.06f, 14, 0.03f});
  t.Tone(0.24f, 0.4f, C7, C7, kGlass, 0.3f, {0.002f, 0.15f, 0.1f});
  t.Tone(0.3f, 0.35f, G6, G6, kGlass, 0.25f, {0.002f, 0.12f, 0.1f});
}
// A shove: a short breathy huff in the middle band and a knock.
void PartnerShove(Tape& t) {
  t.Noise(0, 0.28f, Filter::Band, 2000, 900, 1.2f, 2.0f, {0.01f, 0.12f, 0.06f});
  t.Tone(0.02f, 0.2f, 220, 130, {{1, 1}, {2.3f, 0.5f, 0.05f}}, 0.3f, {0.002f, 0.08f, 0.05f});
}
// A bystander: a cheery two-note "hey" on a nasal voice.
void Bystander(Tape& t) {
  t.Tone(0, 0.09f, 520, 620, synth::Saw(6, 1.2f), 0.4f, {0.005f, 0, 0.03f});
  t.Tone(0.1f, 0.18f, 780, 700, synth::Saw(6, 1.2f), 0.4f, {0.005f, 0.12f, 0.06f, 8, 0.015f});
}
// A follower bought: a wooden marimba run up a major chord.
void FollowerBought(Tape& t) {
  const float notes[] = {C5, E5, G5, C6};
  for (int i = 0; i < 4; ++i)
    t.Tone(0.06f * static_cast<float>(i), 0.3f, notes[i], notes[i], kMallet, 0.5f,
           {0.002f, 0.09f, 0.05f});
}
// The transformation: a rising sweep of bright noise under a horn glissando, and a chord.
void Transformation(Tape& t) {
  t.Noise(0, 0.9f, Filter::Band, 400, 4000, 3, 0.5f, {0.4f, 0, 0.15f});
  t.Tone(0, 0.8f, 110, 440, kHorn, 0.3f, {0.2f, 0, 0.1f});
  const float chord[] = {A4, A4 * 1.26f, E5, A5};
  for (float f : chord) t.Tone(0.75f, 0.45f, f, f, kHorn, 0.16f, {0.01f, 0.25f, 0.15f});
}
// A merge: two tones a fifth apart sliding into one, then a pop and a bell.
void Merge(Tape& t) {
  t.Tone(0, 0.35f, E4, A4, synth::Triangle(5), 0.35f, {0.01f, 0, 0.03f});
  t.Tone(0, 0.35f, E5, A4, synth::Triangle(5), 0.35f, {0.01f, 0, 0.03f});
  t.Tone(0.35f, 0.06f, 300, 120, {{1, 1}}, 0.6f, {0.001f, 0.02f, 0.02f});
  t.Tone(0.37f, 0.42f, A5, A5, kBell, 0.4f, {0.002f, 0.18f, 0.1f});
}
// Refused: a flat double buzz, low.
void Refused(Tape& t) {
  t.Tone(0, 0.08f, 110, 104, kReed, 0.5f, {0.002f, 0, 0.02f});
  t.Tone(0.11f, 0.08f, 104, 98, kReed, 0.5f, {0.002f, 0, 0.02f});
}
// A tap: a dry, bright click.
void Tap(Tape& t) {
  t.Tone(0, 0.07f, 2400, 1800, {{1, 1}, {1.5f, 0.3f, 0.01f}}, 0.6f, {0.0005f, 0.025f, 0.01f});
  t.Noise(0, 0.015f, Filter::High, 5000, 5000, 0.7f, 0.3f, {0.0005f, 0.004f, 0.005f});
}
// The level starts: a horn call up a fourth.
void LevelStart(Tape& t) {
  t.Tone(0, 0.2f, G4, G4, kHorn, 0.4f, {0.02f, 0, 0.05f});
  t.Tone(0.18f, 0.45f, C5, C5, kHorn, 0.4f, {0.02f, 0.4f, 0.15f});
}
// The win screen's fanfare: a brass arpeggio and a held chord with a bell on top.
void LevelComplete(Tape& t) {
  const float notes[] = {C5, E5, G5};
  for (int i = 0; i < 3; ++i)
    t.Tone(0.13f * static_cast<float>(i), 0.3f, notes[i], notes[i], kHorn, 0.35f,
           {0.01f, 0.2f, 0.05f});
  const float chord[] = {C4, G4, C5, E5, G5};
  for (float f : chord) t.Tone(0.39f, 1.25f, f, f, kHorn, 0.16f, {0.02f, 0.8f, 0.4f, 5, 0.004f});
  t.Tone(0.39f, 1.0f, C7, C7, kBell, 0.15f, {0.002f, 0.3f, 0.3f});
}
// The lose screen: a sagging reed, down a step and a fall.
void LevelFailed(Tape& t) {
  t.Tone(0, 0.35f, G3, G3, kReed, 0.4f, {0.01f, 0, 0.05f, 5, 0.01f});
  t.Tone(0.33f, 0.75f, E3, D3 * 0.94f, kReed, 0.4f, {0.01f, 0.5f, 0.3f, 4, 0.02f});
}
// A partner let go at a run: a light wave goodbye, two mallet notes falling past.
void PartnerPassed(Tape& t) {
  t.Tone(0, 0.2f, E6 / 2, E6 / 2, kMallet, 0.45f, {0.002f, 0.08f, 0.05f});
  t.Tone(0.1f, 0.28f, C6 / 2, C6 / 2, kMallet, 0.4f, {0.002f, 0.1f, 0.08f});
  t.Noise(0, 0.25f, Filter::Band, 2500, 1200, 1.5f, 0.15f, {0.05f, 0, 0.15f});
}
// The rock cleared: a crumble of low stony knocks.
void RockCleared(Tape& t) {
  const float at[] = {0, 0.04f, 0.09f, 0.13f, 0.19f, 0.26f, 0.34f};
  const float f[] = {95, 140, 80, 120, 70, 110, 85};
  for (int i = 0; i < 7; ++i) {
    t.Noise(at[i], 0.14f, Filter::Band, f[i] * 40, f[i] * 25, 2.5f,
            1.0f - 0.1f * static_cast<float>(i), {0.001f, 0.08f, 0.04f});
    t.Tone(at[i], 0.1f, f[i], f[i] * 0.7f, {{1, 1}}, 0.15f, {0.001f, 0.04f, 0.04f});
  }
}
// The lap's end: a rising swish and a high bell as the line is crossed.
void LapEnd(Tape& t) {
  t.Noise(0, 0.3f, Filter::Band, 800, 6000, 2, 0.4f, {0.25f, 0, 0.03f});
  t.Tone(0.28f, 0.6f, G6, G6, kBell, 0.5f, {0.002f, 0.3f, 0.2f});
  t.Tone(0.28f, 0.6f, G5, G5, kGlass, 0.3f, {0.002f, 0.25f, 0.2f});
}

// Name, then volume, pitch variation, priority, the shortest interval between two plays and
// whether it is a sound of the interface, which plays on while play is paused (the buttons'); then
// the clip's length.
// The volumes are the mix: every clip peaks at 0.9 of full scale, the music sits under the
// effects, and the light, frequent sounds (coin, bystander, tap) stand clear of the music by
// their brightness and their level. Sound's limiter keeps the sum under -1 dBTP.
const Recipe kRecipes[] = {
    {GameSounds::kTap, {1.0f, 0.05f, 2, 0.04f, true}, 0.08f, Tap},
    {GameSounds::kRefused, {0.51f, 0, 2, 0.1f, true}, 0.22f, Refused},
    {GameSounds::kGateGain, {1.0f, 0.03f, 6, 0.05f}, 0.7f, GateGain},
    {GameSounds::kGateLoss, {1.0f, 0.03f, 6, 0.05f}, 0.55f, GateLoss},
    {GameSounds::kCoin, {0.64f, 0.08f, 1, 0.06f}, 0.12f, Coin},
    {GameSounds::kEnemyHit, {1.0f, 0.06f, 6, 0.1f}, 0.4f, EnemyHit},
    {GameSounds::kSoulsIn, {0.94f, 0, 7, 0.5f}, 1.8f, SoulsIn},
    {GameSounds::kSoulsOut, {0.81f, 0, 7, 0.5f}, 1.8f, SoulsOut},
    {GameSounds::kPartnerKiss, {0.54f, 0.02f, 6, 0.2f}, 0.7f, PartnerKiss},
    {GameSounds::kPartnerShove, {1.0f, 0.04f, 6, 0.2f}, 0.35f, PartnerShove},
    {GameSounds::kPartnerPassed, {1.0f, 0.03f, 5, 0.2f}, 0.4f, PartnerPassed},
    {GameSounds::kBystander, {0.66f, 0.1f, 3, 0.04f}, 0.3f, Bystander},
    {GameSounds::kFollowerBought, {1.0f, 0, 5, 0.05f}, 0.55f, FollowerBought},
    {GameSounds::kTransformation, {0.84f, 0, 8, 0.3f}, 1.2f, Transformation},
    {GameSounds::kMerge, {0.72f, 0, 7, 0.3f}, 0.8f, Merge},
    {GameSounds::kRockCleared, {1.0f, 0.05f, 6, 0.3f}, 0.6f, RockCleared},
    {GameSounds::kLevelStart, {0.54f, 0, 4, 0.5f}, 0.65f, LevelStart},
    {GameSounds::kLapEnd, {0.94f, 0, 9, 0.5f}, 0.9f, LapEnd},
    {GameSounds::kLevelComplete, {1.0f, 0, 10, 0.5f}, 1.7f, LevelComplete},
    {GameSounds::kLevelFailed, {0.41f, 0, 10, 0.5f}, 1.1f, LevelFailed},
};

// The music's volume: under the effects.
constexpr SoundSettings kMusic{0.4f, 0, 0, 0};

// One recipe made in one step.
class RecipeMaker final : public ClipMaker {
 public:
  explicit RecipeMaker(const Recipe& recipe) : _recipe(&recipe) {}
  bool Step(SoundClip& clip) override {
    Tape t(_recipe->seconds);
    _recipe->make(t);
    clip = t.Clip();
    return true;
  }

 private:
  const Recipe* _recipe;
};

}  // namespace

void LoadGameSounds(Engine& e) { LoadGameSounds(Services::Of(e).GetSound()); }

void LoadGameSounds(Sound& sound) {
  // Making every sample takes tens of milliseconds, so none is made before the first frame: a
  // sound a frame over the first frames, in the table's order (the buttons' first), then the
  // music, heaven's first, as the run starts there. A service that plays none is given none.
  const bool make = sound.PlaysSamples();
  for (const Recipe& r : kRecipes)
    if (!sound.IsLoaded(r.name))
      sound.LoadInSteps(r.name, make ? std::make_unique<RecipeMaker>(r) : nullptr, r.settings,
                        r.seconds);
  if (!sound.IsLoaded(GameSounds::kMusicHeaven))
    sound.LoadInSteps(GameSounds::kMusicHeaven, make ? MakeMusic(MusicSide::Heaven) : nullptr,
                      kMusic);
  if (!sound.IsLoaded(GameSounds::kMusicHell))
    sound.LoadInSteps(GameSounds::kMusicHell, make ? MakeMusic(MusicSide::Hell) : nullptr, kMusic);
}

}  // namespace Zundral::content
