// The desktop's sound: plays synthesised clips through SDL_mixer.
//
// Mixer channels are a pool shared by the audio sources. What Play starts on
// a source keeps one channel (Play again replaces it there); each one-shot
// takes a channel of its own, so one-shots overlap each other and the
// source's sound. A channel whose sound has ended goes back to the pool; the
// pool grows when every channel sounds (up to kMaxChannels, past which a new
// sound is dropped with one warning). Calls take effect at once (the mixer
// runs on SDL's audio thread); a sound started while paused starts held.
//
// The listener volume (SetMasterVolume) scales the whole mix; the audio thread
// reads it each time it mixes, so a change is heard within one mixer buffer
// (about 23 ms).
//
// Lifetime: the mixer is process-wide, so at most one backend lives at a
// time. Destroy it (AudioBackend::Install(nullptr)) before SDL_Quit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "desktop/audio/ClipSynth.h"
#include "platform/Audio.h"

struct Mix_Chunk;

namespace tp::desktop {

class MixerAudioBackend : public AudioBackend {
 public:
  static constexpr int kInitialChannels = 8;
  static constexpr int kMaxChannels = 256;
  static constexpr int kBufferFrames = 1024;

  // Opens SDL audio and the mixer (44100 Hz, 16-bit stereo; SDL converts for
  // the device) and makes a chunk of every clip. nullptr when no device opens,
  // after one info line "sound is off: <SDL's reason>", or when another backend
  // is alive (a warning).
  static std::shared_ptr<MixerAudioBackend> Open(std::vector<SynthClip> clips);
  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  // A clip name without a chunk is logged once per name and plays nothing;
  // Play with it still ends what the source played.
  void Play(uint32_t sourceId, const AudioClipRef& clip, float volume, bool loop) override;
  void PlayOneShot(uint32_t sourceId, const AudioClipRef& clip, float volume) override;
  void Stop(uint32_t sourceId) override;
  void SetVolume(uint32_t sourceId, float volume) override;
  void SetPaused(bool paused) override;
  void SetMasterVolume(float volume) override;

  // What the mixer holds now, for tests and diagnostics.
  bool HasClip(std::string_view name) const;
  int channelCount() const { return static_cast<int>(channels_.size()); }
  // Channels of the source (its Play and its one-shots) still sounding or held.
  int SoundingChannels(uint32_t sourceId) const;
  // Of those, the ones held by the pause.
  int HeldChannels(uint32_t sourceId) const;
  // Mixer volume (0..MIX_MAX_VOLUME) of what Play started on the source; -1
  // when it has no channel.
  int PlayVolume(uint32_t sourceId) const;

 private:
  struct Clip {
    std::vector<uint8_t> pcm;  // device format; the chunk points into it
    Mix_Chunk* chunk = nullptr;
  };
  struct Channel {
    uint32_t owner = 0;  // source id, 0 when free
    bool oneShot = false;
  };

  MixerAudioBackend(int deviceRate, uint16_t deviceFormat, int deviceChannels);
  void AddClip(const SynthClip& clip);
  Mix_Chunk* Chunk(const AudioClipRef& clip);
  int PlayChannel(uint32_t sourceId) const;
  int TakeFreeChannel();
  void Start(int channel, Mix_Chunk* chunk, float volume, bool loop);

  int deviceRate_;
  uint16_t deviceFormat_;
  int deviceChannels_;
  std::unordered_map<std::string, Clip> clips_;
  std::vector<Channel> channels_;
  std::unordered_set<std::string> unknownLogged_;
  bool paused_ = false;
  bool fullLogged_ = false;
};

// The backend for the game: synthesises the clips of the asset folders
// (ClipSynth::LoadAssets, which also registers their lengths) and opens the
// mixer. Call after the asset roots are set. nullptr when there is no sound
// device, after one info line: the game then runs silent. `lengthsKnown`, if
// given, is called once the lengths are registered, before the device is
// probed (which can take a tenth of a second).
std::shared_ptr<AudioBackend> OpenMixerBackend(const std::function<void()>& lengthsKnown = {});

}  // namespace tp::desktop
