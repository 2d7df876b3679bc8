#pragma once
// Sound for the game: named one-shot sounds, loaded once at start-up, played by name with their
// own volume, pitch variation, priority and rate limit; a looping music that crossfades from one
// piece to the next and keeps playing across scene loads; and a master mute. This class holds
// all that bookkeeping and hands the device work to a backend's hooks, so the device (OpenAL on
// the desktop and in the browser) stays small. Playing never blocks and, after the loads,
// allocates nothing. Without a device the hooks do nothing: the game runs on in silence.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Time.h"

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
};

/// Mono 16-bit samples.
struct SoundClip {
  std::vector<int16_t> samples;
  int sampleRate = 22050;
};

class Sound {
 public:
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

  /// Plays a loaded sound now. Unknown names, a muted mixer and plays within the sound's
  /// minimum interval do nothing.
  void Play(std::string_view name);

  /// Loops a loaded sound as the music, fading it in over `fadeSeconds` while the piece playing
  /// fades out. Asking for the piece already playing changes nothing.
  void PlayMusic(std::string_view name, float fadeSeconds);
  void StopMusic(float fadeSeconds);
  /// The piece playing (or fading in), "" when none.
  std::string_view Music() const;

  /// Silences everything (the music goes on silently, to come back where it is).
  void SetMuted(bool muted);
  bool Muted() const { return _muted; }

  /// Advances the music's fades; the engine calls it once a frame with unscaled seconds.
  void Tick(float unscaledSeconds);

 protected:
  // --- the device; every hook is optional ---
  /// A clip was loaded under index `clip` (indices count up from 0 in load order).
  virtual void OnLoaded(int /*clip*/, const SoundClip& /*samples*/) {}
  /// Starts a one-shot of a clip at a gain (0 to 1) and pitch.
  virtual void OnPlay(int /*clip*/, float /*gain*/, float /*pitch*/, int /*priority*/) {}
  /// Starts looping a clip on music slot 0 or 1, silent until its gain is set.
  virtual void OnMusicStart(int /*slot*/, int /*clip*/) {}
  virtual void OnMusicGain(int /*slot*/, float /*gain*/) {}
  virtual void OnMusicStop(int /*slot*/) {}
  /// Everything's gain: 0 when muted, else 1.
  virtual void OnMasterGain(float /*gain*/) {}

  const Time& Clock() const { return *_clock; }

 public:
  /// The name a clip index was loaded under.
  const std::string& ClipName(int clip) const { return _clips[static_cast<size_t>(clip)].name; }

 private:
  struct Clip {
    std::string name;
    SoundSettings settings;
    double lastPlayed = -1e9;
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

  const Time* _clock;
  std::vector<Clip> _clips;
  Slot _slots[2];
  int _current = 0;  // the slot of the piece playing now
  bool _muted = false;
  uint32_t _rng = 0x9e3779b9u;  // its own generator: sound never shifts the game's draws
};

/// A Sound that keeps a log of every one-shot it played, for tests and the simulator's dump.
class RecordingSound final : public Sound {
 public:
  struct Event {
    int clip;     // see ClipName
    long frame;   // Time::frameCount when played
    double time;  // Time::unscaledTime when played
  };

  explicit RecordingSound(const Time& clock);
  const std::vector<Event>& Events() const { return _events; }
  /// How many times a music piece was started from its beginning.
  int MusicStarts() const { return _musicStarts; }

 protected:
  void OnPlay(int clip, float gain, float pitch, int priority) override;
  void OnMusicStart(int /*slot*/, int /*clip*/) override { ++_musicStarts; }

 private:
  std::vector<Event> _events;
  int _musicStarts = 0;
};

}  // namespace platform
