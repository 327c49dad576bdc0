/*
 * Keeps the audio backend in the current engine context, puts a recording one in place when none
 * is given, and counts installs so that a playing loop can notice the change.
 */
#include "engine/EngineContext.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "platform/Audio.h"

namespace tp {

AudioBackend& AudioBackend::Current() { return *EngineContext::Current().audioBackend; }

void AudioBackend::Install(std::shared_ptr<AudioBackend> backend) {
  EngineContext& c = EngineContext::Current();
  c.audioBackendInstalled = backend != nullptr;
  c.audioBackend = backend ? std::move(backend) : std::make_shared<RecordingAudioBackend>();
  ++c.audioGeneration;
  // Hands on a pause or volume set before this install.
  if (c.audioPaused) c.audioBackend->SetPaused(true);
  if (c.audioVolume != 1.0f) c.audioBackend->SetMasterVolume(c.audioVolume);
}

unsigned AudioBackend::generation() { return EngineContext::Current().audioGeneration; }

}  // namespace tp
