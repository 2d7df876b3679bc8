#include "audio/OpenAlSound.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#endif

#include "engine/core/Log.h"

namespace soulroad::audio {
namespace {

ALCdevice* Device(void* d) { return static_cast<ALCdevice*>(d); }
ALCcontext* Context(void* c) { return static_cast<ALCcontext*>(c); }

}  // namespace

OpenAlSound::OpenAlSound(const platform::Time& clock, bool openNow) : Sound(clock) {
  if (openNow) Open();
}

void OpenAlSound::Open() {
  if (_opened) return;
  _opened = true;
  std::vector<std::pair<int, platform::SoundClip>> waiting = std::move(_waiting);
  _waiting.clear();
  _device = alcOpenDevice(nullptr);
  if (!_device) {
    platform::Log::Write("Sound: no audio device could be opened; the game plays in silence");
    return;
  }
  // The mix is kept under -1 dBTP by Sound's own plan; where OpenAL Soft offers its output
  // limiter too, it is asked for as a backstop against clipping. emscripten's OpenAL has no
  // such limiter and refuses a context that asks for it.
  ALCint attributes[] = {0, 0, 0};
#ifdef ALC_OUTPUT_LIMITER_SOFT
  if (alcIsExtensionPresent(Device(_device), "ALC_SOFT_output_limiter")) {
    attributes[0] = ALC_OUTPUT_LIMITER_SOFT;
    attributes[1] = ALC_TRUE;
  }
#endif
  _context = alcCreateContext(Device(_device), attributes);
  if (!_context || !alcMakeContextCurrent(Context(_context))) {
    platform::Log::Write("Sound: the audio device would not start; the game plays in silence");
    if (_context) alcDestroyContext(Context(_context));
    _context = nullptr;
    alcCloseDevice(Device(_device));
    _device = nullptr;
    return;
  }
  alListenerf(AL_GAIN, kOutputGain);
  for (Voice& v : _voices) alGenSources(1, &v.source);
  for (unsigned& m : _music) {
    alGenSources(1, &m);
    alSourcei(m, AL_LOOPING, AL_TRUE);
  }
  // The game's sounds are not placed in space: every source plays at the listener.
  for (Voice& v : _voices) alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
  for (unsigned m : _music) alSourcei(m, AL_SOURCE_RELATIVE, AL_TRUE);
  for (const auto& [clip, samples] : waiting) OnLoaded(clip, samples);
  OnMasterGain(_masterGain);
  for (int slot = 0; slot < 2; ++slot)
    if (_musicClip[static_cast<size_t>(slot)] >= 0) {
      OnMusicGain(slot, _musicGain[static_cast<size_t>(slot)]);
      OnMusicStart(slot, _musicClip[static_cast<size_t>(slot)]);
    }
}

OpenAlSound::~OpenAlSound() {
  if (!_context) return;
  for (Voice& v : _voices) {
    // Sources go first, because OpenAL refuses to delete a buffer that is still attached to one.
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (unsigned& m : _music) {
    alSourceStop(m);
    alDeleteSources(1, &m);
  }
  for (unsigned b : _buffers)
    if (b) alDeleteBuffers(1, &b);
  // A context must not be current when it is destroyed, and its device can close only after that.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Context(_context));
  alcCloseDevice(Device(_device));
}

void OpenAlSound::OnLoaded(int clip, const platform::SoundClip& samples) {
  if (static_cast<size_t>(clip) >= _buffers.size()) _buffers.resize(static_cast<size_t>(clip) + 1);
  if (!_opened) {
    _waiting.emplace_back(clip, samples);
    return;
  }
  if (!_context || samples.samples.empty()) return;
  alGetError();  // a stale error of an earlier call must not read as this clip's
  unsigned buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, samples.samples.data(),
               static_cast<ALsizei>(samples.samples.size() * sizeof(int16_t)), samples.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    platform::Log::Write("Sound: \"" + platform::Log::Printable(ClipName(clip)) +
                         "\" could not be loaded; it stays silent");
    alDeleteBuffers(1, &buffer);
    return;
  }
  _buffers[static_cast<size_t>(clip)] = buffer;
}

int OpenAlSound::PlayingMusic() const {
  int playing = 0;
  for (unsigned m : _music) {
    ALint state = 0;
    if (_context) alGetSourcei(m, AL_SOURCE_STATE, &state);
    playing += state == AL_PLAYING ? 1 : 0;
  }
  return playing;
}

unsigned OpenAlSound::BufferOf(int clip) const {
  // Clips are made over the first frames; one asked for before it is made has no buffer yet.
  return clip >= 0 && static_cast<size_t>(clip) < _buffers.size()
             ? _buffers[static_cast<size_t>(clip)]
             : 0;
}

int OpenAlSound::PickVoice(int priority) {
  int best = -1;
  for (int i = 0; i < kVoices; ++i) {
    const Voice& v = _voices[static_cast<size_t>(i)];
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // A voice a pause holds is busy, though its source is not playing.
    if (state != AL_PLAYING && !v.paused && !v.held) return i;
    if (v.priority > priority) continue;  // never steal from a more important sound
    if (best < 0) {
      best = i;
      continue;
    }
    const Voice& b = _voices[static_cast<size_t>(best)];
    if (v.priority < b.priority || (v.priority == b.priority && v.started < b.started)) best = i;
  }
  return best;
}

OpenAlSound::Voice* OpenAlSound::Prepare(int clip, float gain, float pitch, int priority) {
  const unsigned buffer = BufferOf(clip);
  if (!_context || buffer == 0) return nullptr;
  int index = PickVoice(priority);
  if (index < 0) return nullptr;  // every voice plays something more important
  Voice& v = _voices[static_cast<size_t>(index)];
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(v.source, AL_GAIN, gain);
  alSourcef(v.source, AL_PITCH, pitch);
  v.priority = priority;
  v.started = Clock().unscaledTime;
  v.clip = clip;
  v.paused = false;
  v.held = false;
  return &v;
}

void OpenAlSound::OnPlay(int clip, float gain, float pitch, int priority) {
  if (Voice* v = Prepare(clip, gain, pitch, priority)) alSourcePlay(v->source);
}

void OpenAlSound::OnHold(int clip, float gain, float pitch, int priority) {
  if (Voice* v = Prepare(clip, gain, pitch, priority)) v->held = true;
}

void OpenAlSound::OnPausePlay() {
  if (!_context) return;
  for (Voice& v : _voices) {
    if (v.clip < 0 || PlaysWhilePaused(v.clip)) continue;
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) continue;
    alSourcePause(v.source);
    v.paused = true;
  }
}

void OpenAlSound::OnResumePlay() {
  if (!_context) return;
  // alSourcePlay on a paused source goes on from where it paused; on a held one it starts.
  for (Voice& v : _voices)
    if (v.paused || v.held) {
      alSourcePlay(v.source);
      v.paused = false;
      v.held = false;
    }
}

void OpenAlSound::OnMusicStart(int slot, int clip) {
  _musicClip[static_cast<size_t>(slot)] = clip;
  const unsigned buffer = BufferOf(clip);
  if (!_context || buffer == 0) return;
  unsigned source = _music[static_cast<size_t>(slot)];
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcePlay(source);
}

void OpenAlSound::OnMusicGain(int slot, float gain) {
  _musicGain[static_cast<size_t>(slot)] = gain;
  if (_context) alSourcef(_music[static_cast<size_t>(slot)], AL_GAIN, gain);
}

void OpenAlSound::OnMusicStop(int slot) {
  _musicClip[static_cast<size_t>(slot)] = -1;
  if (!_context) return;
  unsigned source = _music[static_cast<size_t>(slot)];
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
}

void OpenAlSound::OnMasterGain(float gain) {
  _masterGain = gain;
  if (_context) alListenerf(AL_GAIN, gain * kOutputGain);
}

}  // namespace soulroad::audio
