// A recording backend that also plays: every event is kept as the headless
// backend keeps it (so a scenario script's `expect sound` checks the same
// events in the window) and passed on to a device backend to be heard.
#pragma once

#include <memory>

#include "engine/audio/RecordingAudioBackend.h"

namespace tp::desktop {

class TeeAudioBackend : public RecordingAudioBackend {
 public:
  // `device` plays what is recorded and lives as long as this backend.
  explicit TeeAudioBackend(std::shared_ptr<AudioBackend> device) : device_(std::move(device)) {}

  void Play(uint32_t sourceId, const AudioClipRef& clip, float volume, bool loop) override;
  void PlayOneShot(uint32_t sourceId, const AudioClipRef& clip, float volume) override;
  void Stop(uint32_t sourceId) override;
  void SetVolume(uint32_t sourceId, float volume) override;
  void SetPaused(bool paused) override;

 private:
  std::shared_ptr<AudioBackend> device_;
};

}  // namespace tp::desktop
