#pragma once
// The game's sound on an OpenAL device: one buffer per loaded clip, a few voices for one-shots
// (a busy mixer steals the voice of the lowest priority, the oldest of those first) and two
// looping voices for the music's crossfades. A pause of play pauses the voices of play where
// they are (alSourcePause) and resumes them from there. The same calls run on the desktop (OpenAL
// Soft) and in the browser (emscripten's OpenAL over Web Audio). Without a device it says so once
// and plays nothing; the game runs on. The web page opens it only at the player's first touch or
// key (see Open).
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/audio/Sound.h"

namespace soulroad::audio {

class OpenAlSound final : public platform::Sound {
 public:
  /// `openNow` false leaves the device to Open: a browser lets audio start only at a user's
  /// touch or key anyway, and making its audio context takes the page 100 ms and more.
  explicit OpenAlSound(const platform::Time& clock, bool openNow = true);
  ~OpenAlSound() override;

  /// Opens the device, once: loads the clips made meanwhile (kept until then) and starts the
  /// music that plays by now, at its volume. Nothing plays before.
  void Open();
  /// Whether a device was opened.
  bool HasDevice() const { return _context != nullptr; }
  /// How many music voices play now.
  int PlayingMusic() const;
  bool PlaysSamples() const override { return HasDevice() || !_opened; }
  /// One-shot voices; more plays at once steal the least important.
  static constexpr int kVoices = 12;

 protected:
  void OnLoaded(int clip, const platform::SoundClip& samples) override;
  void OnPlay(int clip, float gain, float pitch, int priority) override;
  void OnMusicStart(int slot, int clip) override;
  void OnMusicGain(int slot, float gain) override;
  void OnMusicStop(int slot) override;
  void OnMasterGain(float gain) override;
  void OnHold(int clip, float gain, float pitch, int priority) override;
  void OnPausePlay() override;
  void OnResumePlay() override;

 private:
  struct Voice {
    unsigned source = 0;
    int priority = 0;
    double started = 0;
    int clip = -1;
    bool paused = false;  // by a pause of play
    bool held = false;    // set up during a pause of play, to start when it resumes
  };
  int PickVoice(int priority);
  /// The clip's buffer, 0 while it is not made yet or could not be loaded.
  unsigned BufferOf(int clip) const;
  /// Sets a voice up to play a clip; false when there is no device, clip or free voice.
  Voice* Prepare(int clip, float gain, float pitch, int priority);

  // The device and context, as OpenAL's opaque handles (kept as void* so that this header
  // needs no OpenAL header).
  void* _device = nullptr;
  void* _context = nullptr;
  std::vector<unsigned> _buffers;  // by clip index; 0 where a clip could not be loaded
  std::array<Voice, kVoices> _voices{};
  std::array<unsigned, 2> _music{};
  bool _opened = false;
  // What happens before Open, done when it opens: the clips made, the music and the volume.
  std::vector<std::pair<int, platform::SoundClip>> _waiting;
  std::array<int, 2> _musicClip{-1, -1};
  std::array<float, 2> _musicGain{1, 1};
  float _masterGain = 1;
};

}  // namespace soulroad::audio
