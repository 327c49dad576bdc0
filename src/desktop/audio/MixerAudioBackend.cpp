/*
 * Plays the synthesised clips through SDL_mixer. Opening converts each clip once to the device's
 * format; after that, playing only hands a ready chunk to a channel. The shared state is
 * `channels_`, where slot i records which source owns mixer channel i and whether it plays a
 * one-shot, and owner 0 means free. A slot is not cleared when its sound runs out: TakeFreeChannel
 * asks the mixer and reuses it then. The master volume bypasses the channels and is applied to the
 * finished mix on the audio thread.
 */
#include "desktop/audio/MixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/Log.h"

namespace tp::desktop {

namespace {

// SDL_mixer keeps one device and one post-mix hook per process, so two backends would disturb each
// other. Plain bool: opening and destroying belong on one thread.
bool g_alive = false;
// The listener volume of the open mixer: the game thread writes it, the audio
// thread reads it after every mix.
std::atomic<float> g_masterVolume{1.0f};

// Maps 0..1 to the mixer's 0..128, so 0.5 becomes 64. The clamp matters below zero as well,
// because Mix_Volume takes a negative value as a query and would leave the old volume in place.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Runs on the audio thread after every mix.
void ApplyListenerVolume(void*, Uint8* stream, int bytes) {
  // Read once per buffer, so all its samples get the same gain. Relaxed order is enough since no
  // other data is published along with the value.
  float v = g_masterVolume.load(std::memory_order_relaxed);
  if (!(v < 1)) return;  // 1 or more (or NaN): leave the mix as it is
  v = std::max(v, 0.0f);
  auto* s = reinterpret_cast<Sint16*>(stream);
  // Counts the samples of both sides together, as left and right are scaled alike. The gain is at
  // most 1 here, so the products stay within 16 bits.
  const int count = bytes / static_cast<int>(sizeof(Sint16));
  for (int i = 0; i < count; ++i) s[i] = static_cast<Sint16>(std::lround(s[i] * v));
}

#ifndef __EMSCRIPTEN__
// ALSA prints every failed lookup on stderr itself (eight lines when a
// machine has no sound card); the game says "sound is off" once instead, and
// keeps ALSA's words for the debug log.
void QuietAlsa(const char* file, int line, const char* function, int err, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Log().debug("ALSA {}:{} ({}): {}{}", file ? file : "?", line, function ? function : "?", text,
              err ? std::string(": ") + snd_strerror(err) : std::string());
}
#endif

}  // namespace

// Returns null whenever there is no sound to be had, after undoing the steps already taken.
std::shared_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::vector<SynthClip> clips) {
  if (g_alive) {
    Log().warn("sound: the mixer is already open; a second backend is not made");
    return nullptr;
  }
#ifndef __EMSCRIPTEN__
  // Installed before SDL starts audio, because that is when ALSA looks for devices and would
  // print.
  snd_lib_error_set_handler(QuietAlsa);
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log().info("sound is off: {}", SDL_GetError());
    return nullptr;
  }
  // No changes allowed: SDL converts to whatever the device wants, so the
  // chunks and the listener volume can rely on 16-bit stereo at our rate.
  if (Mix_OpenAudioDevice(ClipSynth::kSampleRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) != 0) {
    Log().info("sound is off: {}", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // AddClip converts to what the mixer reports here, not to what was requested above.
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  g_alive = true;
  g_masterVolume.store(1.0f, std::memory_order_relaxed);  // a backend starts at full volume
  std::shared_ptr<MixerAudioBackend> backend(new MixerAudioBackend(rate, format, channels));
  for (const SynthClip& clip : clips) backend->AddClip(clip);
  // Sized by the mixer's answer and not by the request, so that each slot stands for an existing
  // channel.
  backend->channels_.resize(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)));
  // ApplyListenerVolume treats the buffer as 16-bit samples and would garble any other format.
  if (format == AUDIO_S16SYS)
    Mix_SetPostMix(ApplyListenerVolume, nullptr);
  else
    Log().warn("sound: the mixer runs in format {:#x}; the master volume is not applied", format);
  Log().info("sound is on: {} ({} Hz, {} channels), {} clips", SDL_GetCurrentAudioDriver(), rate, channels,
             backend->clips_.size());
  return backend;
}

MixerAudioBackend::MixerAudioBackend(int deviceRate, uint16_t deviceFormat, int deviceChannels)
    : deviceRate_(deviceRate), deviceFormat_(deviceFormat), deviceChannels_(deviceChannels) {}

MixerAudioBackend::~MixerAudioBackend() {
  // No logging here: this may run during static destruction, after the logger.
  Mix_SetPostMix(nullptr, nullptr);
  // The order matters: the hook and the channels stop first, then the chunks go, then the device
  // closes. The flag falls last, so a new backend cannot open over a half-closed one.
  Mix_HaltChannel(-1);
  for (auto& [name, clip] : clips_) Mix_FreeChunk(clip.chunk);  // before the buffers they point into
  clips_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_alive = false;
}

// Converts a clip to the device format and wraps it in a chunk. A clip that fails at any step is
// logged and left out, while the others stay playable.
void MixerAudioBackend::AddClip(const SynthClip& clip) {
  if (clip.samples.empty() || (clip.channels != 1 && clip.channels != 2)) {
    Log().error("sound clip \"{}\": nothing to play ({} channels, {} samples)", LogQuote(clip.name), clip.channels,
                clip.samples.size());
    return;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.channels), ClipSynth::kSampleRate, deviceFormat_,
                        static_cast<Uint8>(deviceChannels_), deviceRate_) < 0) {
    Log().error("sound clip \"{}\": cannot convert for the device: {}", LogQuote(clip.name), SDL_GetError());
    return;
  }
  const size_t bytes = clip.samples.size() * sizeof(int16_t);
  Clip& c = clips_[clip.name];
  // A clip of the same name replaces the earlier one, whose chunk must go before the buffer under
  // it is rewritten.
  if (c.chunk) Mix_FreeChunk(c.chunk);
  // SDL converts in place and may need more room than the input. One second of mono is 88200 bytes
  // and takes 176400 as stereo at the same rate.
  c.pcm.assign(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)), 0);
  std::memcpy(c.pcm.data(), clip.samples.data(), bytes);
  cvt.buf = c.pcm.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    Log().error("sound clip \"{}\": cannot convert for the device: {}", LogQuote(clip.name), SDL_GetError());
    // Removes the entry, so neither HasClip nor Chunk finds a clip without a chunk.
    clips_.erase(clip.name);
    return;
  }
  c.pcm.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes);
  // The mixer does not copy these bytes: `pcm` must keep its storage for as long as the chunk
  // exists, so the final resize comes first.
  c.chunk = Mix_QuickLoad_RAW(c.pcm.data(), static_cast<Uint32>(c.pcm.size()));
  if (!c.chunk) {
    Log().error("sound clip \"{}\": the mixer refused it: {}", LogQuote(clip.name), Mix_GetError());
    clips_.erase(clip.name);
  }
}

bool MixerAudioBackend::HasClip(std::string_view name) const { return clips_.contains(std::string(name)); }

Mix_Chunk* MixerAudioBackend::Chunk(const AudioClipRef& clip) {
  auto it = clips_.find(clip.name);
  if (it != clips_.end()) return it->second.chunk;
  // Inserting succeeds only the first time, so a sound requested every frame is reported once per
  // name.
  if (unknownLogged_.insert(clip.name).second)
    Log().warn("sound: no clip \"{}\" (no recipe in {}); it plays nothing", LogQuote(clip.name),
               ClipSynth::kRecipeFile);
  return nullptr;
}

// Finds the channel Play gave this source, even if its sound has since ended. There is at most
// one, because Play reuses it; one-shots are passed over.
int MixerAudioBackend::PlayChannel(uint32_t sourceId) const {
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].owner == sourceId && !channels_[i].oneShot) return static_cast<int>(i);
  return -1;
}

int MixerAudioBackend::TakeFreeChannel() {
  for (size_t i = 0; i < channels_.size(); ++i) {
    // A paused channel still counts as playing, so the pause keeps its owner.
    if (channels_[i].owner == 0 || !Mix_Playing(static_cast<int>(i))) {
      channels_[i] = {};
      return static_cast<int>(i);
    }
  }
  const int had = channelCount();
  if (had >= kMaxChannels) {
    if (!fullLogged_) Log().warn("sound: all {} mixer channels are sounding; new sounds are dropped", had);
    fullLogged_ = true;
    return -1;
  }
  const int now = Mix_AllocateChannels(std::min(kMaxChannels, std::max(kInitialChannels, had * 2)));
  channels_.resize(static_cast<size_t>(now));
  // Channels count from 0, so the old count is the index of the first new one. If the mixer
  // granted no more, the sound is dropped.
  return now > had ? had : -1;
}

void MixerAudioBackend::Start(int channel, Mix_Chunk* chunk, float volume, bool loop) {
  // Volume first, so the first buffer does not sound at the channel's old volume.
  Mix_Volume(channel, MixVolume(volume));
  // A loop count of -1 repeats until halted, and 0 plays once. On failure the slot that the caller
  // has just claimed is freed again.
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    Log().warn("sound: cannot play on channel {}: {}", channel, Mix_GetError());
    channels_[static_cast<size_t>(channel)] = {};
    return;
  }
  // A newly started channel is not paused, so without this a sound begun during a pause would be
  // heard at once. It waits for SetPaused(false).
  if (paused_) Mix_Pause(channel);
}

void MixerAudioBackend::Play(uint32_t sourceId, const AudioClipRef& clip, float volume, bool loop) {
  int channel = PlayChannel(sourceId);
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) {
    // Play replaces what the source played, even when the new clip is silent.
    if (channel >= 0) {
      Mix_HaltChannel(channel);
      channels_[static_cast<size_t>(channel)] = {};
    }
    return;
  }
  if (channel < 0) channel = TakeFreeChannel();
  if (channel < 0) return;
  // The source id must not be 0, which marks a free slot. Starting on a channel that is still busy
  // replaces its sound.
  channels_[static_cast<size_t>(channel)] = {sourceId, false};
  Start(channel, chunk, volume, loop);
}

// Takes a new channel each time, so repeated shots overlap and leave the source's Play sound
// alone. With no channel free the shot is dropped.
void MixerAudioBackend::PlayOneShot(uint32_t sourceId, const AudioClipRef& clip, float volume) {
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return;
  const int channel = TakeFreeChannel();
  if (channel < 0) return;
  channels_[static_cast<size_t>(channel)] = {sourceId, true};
  Start(channel, chunk, volume, false);
}

// Silences everything the source owns, its one-shots included.
void MixerAudioBackend::Stop(uint32_t sourceId) {
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (channels_[i].owner != sourceId) continue;
    Mix_HaltChannel(static_cast<int>(i));
    channels_[i] = {};
  }
}

// Reaches only the sound begun by Play; one-shots keep the volume they started with.
void MixerAudioBackend::SetVolume(uint32_t sourceId, float volume) {
  if (int channel = PlayChannel(sourceId); channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void MixerAudioBackend::SetPaused(bool paused) {
  // Remembered for Start, since the mixer call affects only channels already playing.
  paused_ = paused;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

// Heard from the next mixed buffer on. The value is stored as given; ApplyListenerVolume deals
// with values outside 0..1.
void MixerAudioBackend::SetMasterVolume(float volume) { g_masterVolume.store(volume, std::memory_order_relaxed); }

// Paused channels count as well, because the mixer still regards them as playing.
int MixerAudioBackend::SoundingChannels(uint32_t sourceId) const {
  int n = 0;
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].owner == sourceId && Mix_Playing(static_cast<int>(i))) ++n;
  return n;
}

int MixerAudioBackend::HeldChannels(uint32_t sourceId) const {
  int n = 0;
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].owner == sourceId && Mix_Playing(static_cast<int>(i)) && Mix_Paused(static_cast<int>(i))) ++n;
  return n;
}

// Passing -1 asks for the volume without changing it. The result is on the mixer's 0..128 scale,
// or -1 when the source has no Play channel.
int MixerAudioBackend::PlayVolume(uint32_t sourceId) const {
  const int channel = PlayChannel(sourceId);
  return channel < 0 ? -1 : Mix_Volume(channel, -1);
}

// LoadAssets registers the clip lengths first, then the callback runs, then the device opens. The
// lengths are therefore known even on a machine without sound, where the result is null.
std::shared_ptr<AudioBackend> OpenMixerBackend(const std::function<void()>& lengthsKnown) {
  ClipSet set = ClipSynth::LoadAssets();
  if (lengthsKnown) lengthsKnown();
  return MixerAudioBackend::Open(std::move(set.clips));
}

}  // namespace tp::desktop
