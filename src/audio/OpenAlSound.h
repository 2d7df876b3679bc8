#pragma once
// The game's sound on an OpenAL device: one buffer per loaded clip, a few voices for one-shots
// (a busy mixer steals the voice of the lowest priority, the oldest of those first) and two
// looping voices for the music's crossfades. The same calls run on the desktop (OpenAL Soft) and
// in the browser (emscripten's OpenAL over Web Audio). Without a device it says so once and
// plays nothing; the game runs on.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Sound.h"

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

 private:
  struct Voice {
    unsigned source = 0;
    int priority = 0;
    double started = 0;
  };
  int PickVoice(int priority);

  // The device and context, as OpenAL's opaque handles (kept as void* so that this header
  // needs no OpenAL header).
  void* _device = nullptr;
  void* _context = nullptr;
  std::vector<unsigned> _buffers;  // by clip index; 0 where a clip could not be loaded
  std::array<Voice, kVoices> _voices{};
  std::array<unsigned, 2> _music{};
};

}  // namespace soulroad::audio
