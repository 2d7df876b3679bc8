/*
 * Keeps the clip list, rate limits and two music slots, and turns requests into calls on the
 * device hooks, which know a clip by its index in load order. PlayMusic and StopMusic leave the
 * gains to Tick, which moves them towards their targets and frees a slot once it has faded to
 * zero, so without regular ticks a new piece stays silent.
 */
#include "platform/Sound.h"

#include <algorithm>
#include <cmath>

namespace platform {

Sound::Sound(const Time& clock) : _clock(&clock) {}

Sound::~Sound() = default;

int Sound::Find(std::string_view name) const {
  for (size_t i = 0; i < _clips.size(); ++i)
    if (_clips[i].name == name) return static_cast<int>(i);
  return -1;
}

void Sound::Load(const std::string& name, const SoundClip& clip, const SoundSettings& settings) {
  if (IsLoaded(name)) return;
  _clips.push_back({name, settings});
  OnLoaded(static_cast<int>(_clips.size()) - 1, clip);
}

float Sound::NextUniform() {
  // xorshift32: enough for pitch wobble, and free of the game's shared generator.
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  // Dividing by 2^31 maps the state to the range 0 to 2: 3221225472 gives 1.5, hence 0.5. The
  // state must not be zero, or it would stay zero.
  return static_cast<float>(_rng) / 2147483648.0f - 1.0f;
}

void Sound::Play(std::string_view name) {
  int index = Find(name);
  if (index < 0 || _muted) return;
  Clip& clip = _clips[static_cast<size_t>(index)];
  const double now = _clock->unscaledTime;
  // Dropped plays leave lastPlayed alone: with an interval of 0.1, requests at 0, 0.06 and 0.12
  // play the first and third.
  if (now - clip.lastPlayed < clip.settings.minInterval) return;
  clip.lastPlayed = now;
  const float pitch = 1 + clip.settings.pitchVariation * NextUniform();
  OnPlay(index, clip.settings.volume, pitch, clip.settings.priority);
}

void Sound::Fade(Slot& slot, float target, float seconds) {
  slot.target = target;
  // From gain 0.2 to 0.8 over 2 seconds the rate is 0.3 per second; without a duration the huge
  // rate gets there on the next ordinary tick.
  slot.rate = seconds > 0 ? std::abs(target - slot.gain) / seconds : 1e9f;
}

void Sound::PlayMusic(std::string_view name, float fadeSeconds) {
  int index = Find(name);
  if (index < 0) return;
  Slot& current = _slots[_current];
  // After StopMusic the target is 0, so asking for the same piece again starts it afresh on the
  // other slot.
  if (current.clip == index && current.target > 0) return;
  // The piece playing fades out on its slot; the new one fades in on the other.
  if (current.clip >= 0) Fade(current, 0, fadeSeconds);
  _current = 1 - _current;
  Slot& next = _slots[_current];
  // A piece still fading out from an earlier change is cut off, as its slot is needed.
  if (next.clip >= 0) OnMusicStop(_current);
  next = Slot{index, 0, 0, 0};
  OnMusicStart(_current, index);
  OnMusicGain(_current, 0);
  Fade(next, _clips[static_cast<size_t>(index)].settings.volume, fadeSeconds);
}

void Sound::StopMusic(float fadeSeconds) {
  for (Slot& slot : _slots)
    if (slot.clip >= 0) Fade(slot, 0, fadeSeconds);
}

std::string_view Sound::Music() const {
  const Slot& current = _slots[_current];
  return current.clip >= 0 && current.target > 0 ? std::string_view(ClipName(current.clip))
                                                 : std::string_view();
}

void Sound::SetMuted(bool muted) {
  if (muted == _muted) return;
  _muted = muted;
  OnMasterGain(muted ? 0.0f : 1.0f);
}

void Sound::Tick(float unscaledSeconds) {
  for (int i = 0; i < 2; ++i) {
    Slot& slot = _slots[i];
    if (slot.clip < 0 || slot.gain == slot.target) continue;
    const float step = slot.rate * unscaledSeconds;
    // Clamping lands exactly on the target, which the equality tests in this loop rely on.
    slot.gain = slot.gain < slot.target ? std::min(slot.target, slot.gain + step)
                                        : std::max(slot.target, slot.gain - step);
    OnMusicGain(i, slot.gain);
    if (slot.gain == 0 && slot.target == 0) {
      OnMusicStop(i);
      slot = Slot{};
    }
  }
}

RecordingSound::RecordingSound(const Time& clock) : Sound(clock) {
  // Room for a long run, so recording a play rarely allocates during a frame.
  _events.reserve(1024);
}

void RecordingSound::OnPlay(int clip, float /*gain*/, float /*pitch*/, int /*priority*/) {
  _events.push_back({clip, Clock().frameCount, Clock().unscaledTime});
}

}  // namespace platform
