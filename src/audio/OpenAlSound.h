#pragma once
// The game's sound on an OpenAL device: one buffer per loaded clip, a few voices for one-shots
// (a busy mixer steals the voice of the lowest priority, the oldest of those first) and two
// looping voices for the music's crossfades. A pause of play pauses the voices of play where
// they are (alSourcePause) and resumes them from there. The same calls run on the desktop (OpenAL Soft) and
// in the browser (emscripten's OpenAL over Web Audio). Without a device it says so once and
// plays nothing; the game runs on.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/audio/Sound.h"

namespace soulroad::audio {

class OpenAlSound final : public platform::Sound {
 public:
  explicit OpenAlSound(const platform::Time& clock);
  ~OpenAlSound() override;

  /// Whether a device was opened.
  bool HasDevice() const { return _context != nullptr; }
  bool PlaysSamples() const override { return HasDevice(); }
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
};

}  // namespace soulroad::audio
