/*
 * Holds the one audio backend of the process, a recording one until another is installed. Each
 * install raises the generation, and a backend installed during a pause is told of it at once.
 */
#include "engine/audio/RecordingAudioBackend.h"
#include "platform/Audio.h"

namespace tp {

namespace {
std::shared_ptr<AudioBackend>& Slot() {
  static std::shared_ptr<AudioBackend> backend = std::make_shared<RecordingAudioBackend>();
  return backend;
}
}  // namespace

unsigned AudioBackend::generation_ = 0;

AudioBackend& AudioBackend::Current() { return *Slot(); }

void AudioBackend::Install(std::shared_ptr<AudioBackend> backend) {
  Slot() = backend ? std::move(backend) : std::make_shared<RecordingAudioBackend>();
  ++generation_;
  if (AudioListener::pause()) Slot()->SetPaused(true);
}

}  // namespace tp
