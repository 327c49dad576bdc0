/*
 * Sends each audio call to two places with the same arguments: the recording base class first,
 * then the device backend, so an event is already on record when the device hears of it.
 */
#include "desktop/audio/TeeAudioBackend.h"

namespace tp::desktop {

void TeeAudioBackend::Play(uint32_t sourceId, const AudioClipRef& clip, float volume, bool loop) {
  // The base class is named explicitly; a plain Play would call this override again without end.
  RecordingAudioBackend::Play(sourceId, clip, volume, loop);
  device_->Play(sourceId, clip, volume, loop);
}

void TeeAudioBackend::PlayOneShot(uint32_t sourceId, const AudioClipRef& clip, float volume) {
  RecordingAudioBackend::PlayOneShot(sourceId, clip, volume);
  device_->PlayOneShot(sourceId, clip, volume);
}

void TeeAudioBackend::Stop(uint32_t sourceId) {
  RecordingAudioBackend::Stop(sourceId);
  device_->Stop(sourceId);
}

void TeeAudioBackend::SetVolume(uint32_t sourceId, float volume) {
  RecordingAudioBackend::SetVolume(sourceId, volume);
  device_->SetVolume(sourceId, volume);
}

void TeeAudioBackend::SetPaused(bool paused) {
  RecordingAudioBackend::SetPaused(paused);
  device_->SetPaused(paused);
}

}  // namespace tp::desktop
