#include "engine/audio/Sound.h"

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
  Measure(_clips.back(), clip);
  OnLoaded(static_cast<int>(_clips.size()) - 1, clip);
}

void Sound::LoadInSteps(const std::string& name, std::unique_ptr<ClipMaker> make,
                        const SoundSettings& settings, float seconds) {
  if (IsLoaded(name)) return;
  if (!PlaysSamples() || !make) {
    Load(name, SoundClip{}, settings);
    _clips.back().seconds = seconds;
    return;
  }
  _clips.push_back({name, settings});
  _clips.back().seconds = seconds;
  // Until it is made, the limiter counts the clip as reaching full scale.
  _clips.back().peak = 1;
  _making.push_back({static_cast<int>(_clips.size()) - 1, std::move(make), SoundClip{}});
}

void Sound::Measure(Clip& clip, const SoundClip& samples) {
  clip.peaks.clear();
  clip.peak = 0;
  if (samples.samples.empty() || samples.sampleRate <= 0) return;
  clip.seconds = static_cast<float>(samples.samples.size()) / static_cast<float>(samples.sampleRate);
  const size_t block =
      std::max<size_t>(1, static_cast<size_t>(kPeakBlock * static_cast<float>(samples.sampleRate)));
  clip.peaks.reserve(samples.samples.size() / block + 1);
  for (size_t at = 0; at < samples.samples.size(); at += block) {
    const size_t end = std::min(samples.samples.size(), at + block);
    int most = 0;
    for (size_t i = at; i < end; ++i) most = std::max(most, std::abs(int{samples.samples[i]}));
    clip.peaks.push_back(static_cast<float>(most) / 32767.0f);
    clip.peak = std::max(clip.peak, clip.peaks.back());
  }
}

void Sound::MakeStep() {
  Pending& m = _making.front();
  if (!m.make->Step(m.samples)) return;
  Clip& clip = _clips[static_cast<size_t>(m.clip)];
  Measure(clip, m.samples);
  OnLoaded(m.clip, m.samples);
  // A piece asked for while it was being made starts now, where its fade has got to.
  for (int i = 0; i < 2; ++i)
    if (_slots[i].clip == m.clip) {
      OnMusicStart(i, m.clip);
      SendMusicGain(i);
    }
  _making.erase(_making.begin());
}

float Sound::LevelAt(const Playing& p, double seconds) const {
  if (p.clip < 0 || seconds < 0) return 0;
  const std::vector<float>& peaks = _clips[static_cast<size_t>(p.clip)].peaks;
  // A higher pitch plays the clip faster.
  const auto block = static_cast<size_t>(seconds * p.pitch / kPeakBlock);
  return block < peaks.size() ? p.gain * peaks[block] : 0.0f;
}

float Sound::LevelFrom(const Playing& p, double seconds) const {
  const std::vector<float>& peaks = _clips[static_cast<size_t>(p.clip)].peaks;
  const auto from = static_cast<size_t>(std::max(0.0, seconds) * p.pitch / kPeakBlock);
  float most = 0;
  for (size_t b = from; b < peaks.size(); ++b) most = std::max(most, peaks[b]);
  return p.gain * most;
}

float Sound::Left(const Playing& p, double now) const {
  if (p.clip < 0) return 0;
  const double length = _clips[static_cast<size_t>(p.clip)].seconds / p.pitch;
  const double elapsed = (p.paused ? _pausedAt : now) - p.start;
  return static_cast<float>(std::max(0.0, length - elapsed));
}

float Sound::MusicLevel() const {
  // Each fade is linear, so their sum is at its loudest now or when one of them ends.
  float most = 0;
  for (int end = -1; end < 2; ++end) {
    const Slot* ending = end < 0 ? nullptr : &_slots[end];
    if (ending && ending->clip < 0) continue;
    const float t =
        ending && ending->rate > 0 ? std::abs(ending->target - ending->gain) / ending->rate : 0;
    float sum = 0;
    for (const Slot& s : _slots) {
      if (s.clip < 0) continue;
      const float step = s.rate * t;
      const float g =
          s.gain < s.target ? std::min(s.target, s.gain + step) : std::max(s.target, s.gain - step);
      sum += g * _clips[static_cast<size_t>(s.clip)].peak;
    }
    most = std::max(most, sum);
  }
  return most;
}

float Sound::Headroom(int clip, float volume, float pitch, double now) const {
  const Clip& c = _clips[static_cast<size_t>(clip)];
  if (c.peaks.empty()) return volume;
  const float music = MusicLevel();
  float gain = volume;
  if (_playPaused) {
    // Whatever is paused may resume at any moment and a sound asked for now may have to wait
    // for that, so every other sound counts at the loudest it has still to reach.
    float others = music;
    for (const Playing& p : _playing)
      if (p.clip >= 0) others += p.paused ? p.heldLevel : LevelFrom(p, now - p.start);
    return std::clamp((kCeiling - others) / c.peak, 0.0f, volume);
  }
  for (size_t b = 0; b < c.peaks.size(); ++b) {
    if (c.peaks[b] <= 0) continue;
    const double at = now + static_cast<double>(b) * kPeakBlock / pitch;
    // The block's level may meet either end of a block of another sound.
    float others = music;
    for (const Playing& p : _playing)
      others += std::max(LevelAt(p, at - p.start), LevelAt(p, at - p.start + kPeakBlock));
    gain = std::min(gain, (kCeiling - others) / c.peaks[b]);
  }
  return std::max(gain, 0.0f);
}

float Sound::NextUniform() {
  // xorshift32: enough for pitch wobble, and free of the game's shared generator.
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  return static_cast<float>(_rng) / 2147483648.0f - 1.0f;
}

void Sound::Play(std::string_view name) {
  int index = Find(name);
  if (index < 0 || _muted) return;
  Clip& clip = _clips[static_cast<size_t>(index)];
  const double now = _clock->unscaledTime;
  if (now - clip.lastPlayed < clip.settings.minInterval) return;
  clip.lastPlayed = now;
  // A sound of play asked for while play is paused waits for it to resume, once: a second ask
  // for the same clip meanwhile adds nothing.
  const bool held = _playPaused && !clip.settings.interface;
  if (held)
    for (const Playing& p : _playing)
      if (p.clip == index && p.paused && p.start == _pausedAt) return;
  const float pitch = 1 + clip.settings.pitchVariation * NextUniform();
  const float gain = Headroom(index, clip.settings.volume, pitch, now);
  // A sound with no room left at all is not worth a voice.
  if (gain < 0.01f * clip.settings.volume) return;
  // The limiter keeps what a pause holds: a new play takes the oldest entry not paused.
  size_t slot = _nextPlaying;
  for (size_t i = 0; i < _playing.size() && _playing[slot].paused; ++i)
    slot = (slot + 1) % _playing.size();
  _playing[slot] = {index, held ? _pausedAt : now, gain, pitch, held, held ? gain * clip.peak : 0};
  _nextPlaying = (slot + 1) % _playing.size();
  if (held)
    OnHold(index, gain, pitch, clip.settings.priority);
  else
    OnPlay(index, gain, pitch, clip.settings.priority);
}

void Sound::PausePlay() {
  if (_playPaused) return;
  const double now = _clock->unscaledTime;
  for (Playing& p : _playing) {
    if (p.clip < 0 || PlaysWhilePaused(p.clip) || Left(p, now) <= 0) continue;
    p.heldLevel = LevelFrom(p, now - p.start);
    p.paused = true;
  }
  _playPaused = true;
  _pausedAt = now;
  OnPausePlay();
}

void Sound::ResumePlay() {
  if (!_playPaused) return;
  // A paused play goes on from where it stood: its start moves by the pause's length.
  const double now = _clock->unscaledTime;
  for (Playing& p : _playing)
    if (p.paused) {
      p.start += now - _pausedAt;
      p.paused = false;
    }
  _playPaused = false;
  OnResumePlay();
}

std::vector<Sound::Sounding> Sound::SoundingNow() const {
  std::vector<Sounding> out;
  const double now = _clock->unscaledTime;
  for (size_t i = 0; i < _playing.size(); ++i) {
    const Playing& p = _playing[(_nextPlaying + i) % _playing.size()];
    const float left = Left(p, now);
    if (left > 0) out.push_back({p.clip, left, p.paused});
  }
  return out;
}

void Sound::SendMusicGain(int slot) { OnMusicGain(slot, _slots[slot].gain * _duck); }

void Sound::Fade(Slot& slot, float target, float seconds) {
  slot.target = target;
  slot.rate = seconds > 0 ? std::abs(target - slot.gain) / seconds : 1e9f;
}

void Sound::PlayMusic(std::string_view name, float fadeSeconds) {
  int index = Find(name);
  if (index < 0) return;
  Slot& current = _slots[_current];
  if (current.clip == index && current.target > 0) return;
  // The piece playing fades out on its slot; the new one fades in on the other.
  if (current.clip >= 0) Fade(current, 0, fadeSeconds);
  _current = 1 - _current;
  Slot& next = _slots[_current];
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
  // Muting falls at once (the device smooths that step); unmuting rises over a few frames.
  if (muted) {
    _master = 0;
    OnMasterGain(0);
  }
}

void Sound::Tick(float unscaledSeconds) {
  if (!_muted && _master < 1) {
    _master = std::min(1.0f, _master + unscaledSeconds / kUnmuteSeconds);
    OnMasterGain(_master);
  }
  if (!_making.empty()) MakeStep();
  // While play is paused the music ducks, and comes back up once it resumes.
  const float duckTarget = _playPaused ? kDuckGain : 1.0f;
  const bool ducking = _duck != duckTarget;
  if (ducking) {
    const float step = (1 - kDuckGain) * unscaledSeconds / kDuckSeconds;
    _duck = _duck < duckTarget ? std::min(duckTarget, _duck + step)
                               : std::max(duckTarget, _duck - step);
  }
  for (int i = 0; i < 2; ++i) {
    Slot& slot = _slots[i];
    if (slot.clip < 0 || (slot.gain == slot.target && !ducking)) continue;
    const float step = slot.rate * unscaledSeconds;
    slot.gain = slot.gain < slot.target ? std::min(slot.target, slot.gain + step)
                                        : std::max(slot.target, slot.gain - step);
    SendMusicGain(i);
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
  _events.push_back({clip, Clock().frameCount, Clock().unscaledTime, false});
}

void RecordingSound::OnHold(int clip, float /*gain*/, float /*pitch*/, int /*priority*/) {
  _events.push_back({clip, Clock().frameCount, Clock().unscaledTime, true});
}

}  // namespace platform
