/*
 * Tracks how long a clip and its one-shots last by counting frame time, since the backend is only
 * told what to do and is not asked here whether a sound has ended. Play and PlayOneShot send a
 * request under the source's id and note its length. Update then counts the time while the
 * listener is not paused, moves a loop to a newly installed backend and forwards volume changes.
 * Disabling the source stops it.
 */
#include <algorithm>

#include "engine/World.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace tp {

namespace {
uint32_t g_nextSourceId = 1;
}  // namespace

uint32_t AudioSource::sourceId() {
  // An id is given on first use; 0 marks a source without one, so the counter starts at 1.
  if (sourceId_ == 0) sourceId_ = g_nextSourceId++;
  return sourceId_;
}

float AudioSource::EffectiveVolume() const { return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log().warn("AudioSource on \"{}\": cannot play while disabled or inactive", LogQuote(gameObject().name));
    return;
  }
  if (!clip) {
    Log().warn("AudioSource on \"{}\": Play without a clip", LogQuote(gameObject().name));
    return;
  }
  sentVolume_ = EffectiveVolume();
  AudioBackend::Current().Play(sourceId(), clip, sentVolume_, loop);
  backendGeneration_ = AudioBackend::generation();
  playing_ = true;
  playedSeconds_ = 0;
  // A looping sound plays until stopped, however long the clip.
  playLength_ = loop ? -1 : clip.length();
  // A zero-length clip still goes to the backend but counts as finished at once.
  if (playLength_ == 0) playing_ = false;
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log().warn("AudioSource on \"{}\": cannot play while disabled or inactive", LogQuote(gameObject().name));
    return;
  }
  if (!oneShot) {
    Log().warn("AudioSource on \"{}\": PlayOneShot without a clip", LogQuote(gameObject().name));
    return;
  }
  // Clamped again after scaling: volume 0.5 with scale 3 gives 1.5, sent as 1.
  const float v = std::clamp(EffectiveVolume() * volumeScale, 0.0f, 1.0f);
  AudioBackend::Current().PlayOneShot(sourceId(), oneShot, v);
  // One-shots share one timer that keeps the latest end: with 2 s left, a new 0.5 s clip leaves it
  // at 2 s.
  oneShotSeconds_ = std::max(oneShotSeconds_, oneShot.length());
}

void AudioSource::Stop() {
  if (playing_ || oneShotSeconds_ > 0) AudioBackend::Current().Stop(sourceId());
  playing_ = false;
  oneShotSeconds_ = 0;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
  if (!AudioListener::pause()) {
    const float dt = gameObject().world().unscaledDeltaTime();
    // A loop has length -1, so it skips this and never runs out.
    if (playing_ && playLength_ >= 0) {
      playedSeconds_ += dt;
      if (playedSeconds_ >= playLength_) playing_ = false;
    }
    oneShotSeconds_ = std::max(0.0f, oneShotSeconds_ - dt);
  }
  if (playing_ && loop && backendGeneration_ != AudioBackend::generation()) {
    // A backend installed while the loop plays (the sound device opens after
    // the first frames) takes it up from here.
    sentVolume_ = EffectiveVolume();
    AudioBackend::Current().Play(sourceId(), clip, sentVolume_, true);
    backendGeneration_ = AudioBackend::generation();
  }
  if (playing_) {
    const float v = EffectiveVolume();
    if (v != sentVolume_) {
      sentVolume_ = v;
      AudioBackend::Current().SetVolume(sourceId(), v);
    }
  }
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::volume);
  t.Field("loop", &AudioSource::loop);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("mute", &AudioSource::mute);
  t.Method("Play", &AudioSource::Play);
  t.Method("Stop", &AudioSource::Stop);
}

}  // namespace tp
