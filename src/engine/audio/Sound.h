#pragma once
// Sound for the game: named one-shot sounds, loaded once at start-up, played by name with their
// own volume, pitch variation, priority and rate limit; a looping music that crossfades from one
// piece to the next and keeps playing across scene loads; and a master mute. This class holds
// all that bookkeeping and hands the device work to a backend's hooks, so the device (OpenAL on
// the desktop and in the browser) stays small. Playing never blocks and, after the loads,
// allocates nothing. Without a device the hooks do nothing: the game runs on in silence.
//
// It is also the mix's limiter. Every clip's peak level is known when it is loaded, block by
// block, so the loudest the sum of everything sounding can get is known too: a one-shot that
// would take that sum over kCeiling starts quieter, just enough to stay under it. No sound
// already playing changes, nothing is delayed, and the same plan holds on every device.
//
// Play can be paused (the settings screen pauses the game): the sounds of play sounding then
// pause where they are and resume from there, while the interface's sounds play on and the
// music ducks under them. A sound of play asked for while paused waits and starts when play
// resumes, once a clip however often it was asked for.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/Time.h"

namespace platform {

/// How one named sound plays.
struct SoundSettings {
  /// 0 to 1.
  float volume = 1;
  /// Each play's pitch is 1 plus or minus up to this, at random.
  float pitchVariation = 0;
  /// When every voice is busy, the quietest priority loses its voice first.
  int priority = 0;
  /// Unscaled seconds; plays closer together than this are dropped (a rate-limited tick).
  float minInterval = 0;
  /// A sound of the interface (a button's tap): it plays while play is paused.
  bool interface = false;
};

/// Mono 16-bit samples.
struct SoundClip {
  std::vector<int16_t> samples;
  int sampleRate = 22050;
};

/// Makes a long clip (the music) a piece at a time, so that no frame waits for all of it.
class ClipMaker {
 public:
  virtual ~ClipMaker() = default;
  /// Adds the next piece to `clip`; true once the clip is complete.
  virtual bool Step(SoundClip& clip) = 0;
};

class Sound {
 public:
  /// The highest level (full scale 1) the sum of all sounds may reach: -1.5 dBFS, which keeps
  /// the mix's true peak under -1 dBTP after the device's resampling.
  static constexpr float kCeiling = 0.841f;
  /// The device's gain at a master gain of 1. Both devices play a mono source at the centre with
  /// 0.707 of it on each channel; this gives that back, so a level of 1 here is full scale there.
  static constexpr float kOutputGain = 1.41421f;
  /// Seconds an unmute takes to rise to full level.
  static constexpr float kUnmuteSeconds = 0.1f;
  /// The music's gain while play is paused (-10 dB), and the seconds it takes to get there and
  /// back.
  static constexpr float kDuckGain = 0.316f;
  static constexpr float kDuckSeconds = 0.2f;

  /// The clock (usually the engine's) stamps plays and runs the rate limits.
  explicit Sound(const Time& clock);
  virtual ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  /// Makes a named sound ready; a name loaded before keeps its first clip. Start-up only.
  void Load(const std::string& name, const SoundClip& clip, const SoundSettings& settings);
  /// Whether this service plays samples: a recording one does not, so the clips it is given
  /// may be empty and the game need not make them.
  virtual bool PlaysSamples() const { return false; }
  bool IsLoaded(std::string_view name) const { return Find(name) >= 0; }
  /// A loaded sound's volume (0 for an unknown name).
  float Volume(std::string_view name) const {
    const int i = Find(name);
    return i < 0 ? 0.0f : _clips[static_cast<size_t>(i)].settings.volume;
  }
  /// Loads a named sound whose clip `make` builds over the next frames, one step a frame in
  /// Tick, in the order asked. The name plays (as music too) at once; it sounds from the frame
  /// its clip is complete. A service that plays no samples loads it empty and never runs `make`;
  /// `seconds`, the clip's length, tells it how long a play of it sounds.
  void LoadInSteps(const std::string& name, std::unique_ptr<ClipMaker> make,
                   const SoundSettings& settings, float seconds = 0);
  /// Whether clips are still being made.
  bool Making() const { return !_making.empty(); }

  /// Plays a loaded sound now. Unknown names, a muted mixer and plays within the sound's
  /// minimum interval do nothing.
  void Play(std::string_view name);

  /// Loops a loaded sound as the music, fading it in over `fadeSeconds` while the piece playing
  /// fades out. Asking for the piece already playing changes nothing.
  void PlayMusic(std::string_view name, float fadeSeconds);
  void StopMusic(float fadeSeconds);
  /// The piece playing (or fading in), "" when none.
  std::string_view Music() const;

  /// Silences everything (the music goes on silently, to come back where it is); unmuting
  /// rises to full level over kUnmuteSeconds.
  void SetMuted(bool muted);
  bool Muted() const { return _muted; }

  /// Pauses the sounds of play sounding now where they are and ducks the music; the interface's
  /// sounds play on. Nothing while paused.
  void PausePlay();
  /// Resumes what PausePlay paused from where it stood, starts the sounds of play asked for
  /// meanwhile, and brings the music back up. Nothing while not paused.
  void ResumePlay();
  bool PlayPaused() const { return _playPaused; }

  /// A one-shot sounding now, or waiting while play is paused.
  struct Sounding {
    int clip;     // see ClipName
    float left;   // seconds of it still to sound
    bool paused;  // paused, or waiting to start, until play resumes
  };
  /// The one-shots sounding now, oldest first. Tests and the dump; it allocates.
  std::vector<Sounding> SoundingNow() const;

  /// Advances the music's fades and the unmute, and makes a piece of a clip loaded in steps;
  /// the engine calls it once a frame with unscaled seconds.
  void Tick(float unscaledSeconds);

 protected:
  // --- the device; every hook is optional ---
  /// A clip was loaded under index `clip` (indices count up from 0 in load order).
  virtual void OnLoaded(int /*clip*/, const SoundClip& /*samples*/) {}
  /// Starts a one-shot of a clip at a gain (0 to 1, its volume or less: see kCeiling) and pitch.
  virtual void OnPlay(int /*clip*/, float /*gain*/, float /*pitch*/, int /*priority*/) {}
  /// Starts looping a clip on music slot 0 or 1, silent until its gain is set.
  virtual void OnMusicStart(int /*slot*/, int /*clip*/) {}
  virtual void OnMusicGain(int /*slot*/, float /*gain*/) {}
  virtual void OnMusicStop(int /*slot*/) {}
  /// Everything's gain: 0 when muted, 1 when not, and between while an unmute rises.
  virtual void OnMasterGain(float /*gain*/) {}
  /// Sets a one-shot of play up as OnPlay would, to start only when play resumes.
  virtual void OnHold(int /*clip*/, float /*gain*/, float /*pitch*/, int /*priority*/) {}
  /// Pauses the one-shots of play (those whose clip is not PlaysWhilePaused) that are sounding.
  virtual void OnPausePlay() {}
  /// Resumes what OnPausePlay paused, and starts what OnHold set up.
  virtual void OnResumePlay() {}

  const Time& Clock() const { return *_clock; }

 public:
  /// The name a clip index was loaded under.
  const std::string& ClipName(int clip) const { return _clips[static_cast<size_t>(clip)].name; }
  /// Whether a clip is an interface sound, which a pause of play leaves playing.
  bool PlaysWhilePaused(int clip) const {
    return _clips[static_cast<size_t>(clip)].settings.interface;
  }

 private:
  // The peak level of a clip is kept for each block of this many seconds.
  static constexpr float kPeakBlock = 0.02f;
  struct Clip {
    std::string name;
    SoundSettings settings;
    double lastPlayed = -1e9;
    std::vector<float> peaks;  // by block, full scale 1; empty when the clip has no samples
    float peak = 0;            // the loudest block's
    float seconds = 0;         // its length
  };
  // A one-shot sounding now, as far as the limiter knows.
  struct Playing {
    int clip = -1;
    double start = 0;
    float gain = 0;
    float pitch = 1;
    bool paused = false;  // by a pause of play, or asked for during one
    float heldLevel = 0;  // while paused: the loudest it reaches once it sounds again
  };
  struct Pending {
    int clip;
    std::unique_ptr<ClipMaker> make;
    SoundClip samples;
  };
  // A music piece on one of two slots: the one fading in and, for a while, the one fading out.
  struct Slot {
    int clip = -1;
    float gain = 0;
    float target = 0;
    float rate = 0;  // gain per second towards target
  };

  int Find(std::string_view name) const;
  float NextUniform();  // in [-1, 1)
  void Fade(Slot& slot, float target, float seconds);
  void Measure(Clip& clip, const SoundClip& samples);
  /// The loudest the music's pieces reach together over their fades.
  float MusicLevel() const;
  /// The level a clip reaches `seconds` after a play of it at `pitch` started (0 once over).
  float LevelAt(const Playing& p, double seconds) const;
  /// Seconds a play has still to sound at `now` (0 once over; paused plays stand still).
  float Left(const Playing& p, double now) const;
  /// The loudest level a play reaches from `seconds` after its start to its end.
  float LevelFrom(const Playing& p, double seconds) const;
  /// Sets music slot `slot`'s gain on the device, ducked while play is paused.
  void SendMusicGain(int slot);
  /// The loudest gain up to `volume` a play of `clip` starting now may have under kCeiling.
  float Headroom(int clip, float volume, float pitch, double now) const;
  void MakeStep();

  const Time* _clock;
  std::vector<Clip> _clips;
  Slot _slots[2];
  int _current = 0;                    // the slot of the piece playing now
  std::array<Playing, 16> _playing{};  // a ring, newest at _nextPlaying - 1
  size_t _nextPlaying = 0;
  std::vector<Pending> _making;
  bool _muted = false;
  bool _playPaused = false;
  double _pausedAt = 0;  // unscaled time PausePlay was called
  float _duck = 1;       // the music's gain factor: kDuckGain paused, 1 not, between on the way
  float _master = 1;            // the master gain given to the device
  uint32_t _rng = 0x9e3779b9u;  // its own generator: sound never shifts the game's draws
};

/// A Sound that keeps a log of every one-shot it played, for tests and the simulator's dump.
class RecordingSound final : public Sound {
 public:
  struct Event {
    int clip;     // see ClipName
    long frame;   // Time::frameCount when played
    double time;  // Time::unscaledTime when played
    bool held;    // asked for while play was paused, so waiting for it to resume
  };

  explicit RecordingSound(const Time& clock);
  const std::vector<Event>& Events() const { return _events; }
  /// How many times a music piece was started from its beginning.
  int MusicStarts() const { return _musicStarts; }

 protected:
  void OnPlay(int clip, float gain, float pitch, int priority) override;
  void OnHold(int clip, float gain, float pitch, int priority) override;
  void OnMusicStart(int /*slot*/, int /*clip*/) override { ++_musicStarts; }

 private:
  std::vector<Event> _events;
  int _musicStarts = 0;
};

}  // namespace platform
