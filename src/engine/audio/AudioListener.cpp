/*
 * Keeps the global pause and volume in the engine context and passes changes on to the current
 * backend.
 */
#include "engine/EngineContext.h"
#include "platform/Audio.h"

namespace tp {

bool AudioListener::pause() { return EngineContext::Current().audioPaused; }

void AudioListener::SetPause(bool paused) {
  EngineContext& c = EngineContext::Current();
  if (paused == c.audioPaused) return;
  c.audioPaused = paused;
  c.audioBackend->SetPaused(paused);
}

float AudioListener::volume() { return EngineContext::Current().audioVolume; }

void AudioListener::SetVolume(float volume) {
  EngineContext& c = EngineContext::Current();
  // Stored without clamping; AudioBackend::Install reads it for later backends.
  c.audioVolume = volume;
  c.audioBackend->SetMasterVolume(volume);
}

}  // namespace tp
