/*
 * Keeps the global pause flag and passes it to the current backend only when it changes.
 */
#include "platform/Audio.h"

namespace tp {

namespace {
bool g_paused = false;
}  // namespace

bool AudioListener::pause() { return g_paused; }

void AudioListener::SetPause(bool paused) {
  if (paused == g_paused) return;
  g_paused = paused;
  AudioBackend::Current().SetPaused(paused);
}

}  // namespace tp
