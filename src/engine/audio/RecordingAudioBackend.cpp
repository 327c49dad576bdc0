/*
 * Turns each backend call into an event, logs it and appends it to a bounded queue that drops its
 * oldest entries. Play also remembers the clip per source, so that later Stop and SetVolume
 * events, which receive only a source id, can name it.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <cmath>
#include <cstdio>

#include "platform/Log.h"

namespace tp {

namespace {
// "1.0", "0.25", "0.333": enough digits to tell volumes apart, no float noise.
std::string FormatVolume(float v) {
  char buf[32];
  // Three decimals come first, then trailing zeros go while one digit stays after the point: 0.25
  // prints as 0.250 and ends as 0.25, and 1.000 ends as 1.0.
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  std::string s = buf;
  while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') s.pop_back();
  return s;
}
}  // namespace

std::string AudioEvent::ToString() const {
  switch (kind) {
    case Kind::Play:
      return "play " + clip + " " + FormatVolume(volume) + (loop ? " loop" : "");
    case Kind::PlayOneShot:
      return "oneshot " + clip + " " + FormatVolume(volume);
    case Kind::Stop:
      return clip.empty() ? "stop" : "stop " + clip;
    case Kind::SetVolume:
      return "volume " + clip + " " + FormatVolume(volume);
    case Kind::Pause:
      return "pause";
    case Kind::Resume:
      return "resume";
  }
  return "?";
}

void RecordingAudioBackend::Record(AudioEvent e) {
  Log().debug("audio: {}", e.ToString());
  events_.push_back(std::move(e));
  while (events_.size() > capacity_) events_.pop_front();
}

void RecordingAudioBackend::Play(uint32_t sourceId, const AudioClipRef& clip, float volume, bool loop) {
  // One-shots leave this entry alone, so a Stop after Play Music and a one-shot Click still names
  // Music.
  lastClip_[sourceId] = clip.name;
  Record({AudioEvent::Kind::Play, sourceId, clip.name, volume, loop});
}

void RecordingAudioBackend::PlayOneShot(uint32_t sourceId, const AudioClipRef& clip, float volume) {
  Record({AudioEvent::Kind::PlayOneShot, sourceId, clip.name, volume, false});
}

void RecordingAudioBackend::Stop(uint32_t sourceId) {
  auto it = lastClip_.find(sourceId);
  // A source that never had a Play gets an empty clip name, which ToString prints as a bare
  // "stop".
  Record({AudioEvent::Kind::Stop, sourceId, it == lastClip_.end() ? std::string() : it->second, 0, false});
}

void RecordingAudioBackend::SetVolume(uint32_t sourceId, float volume) {
  auto it = lastClip_.find(sourceId);
  Record({AudioEvent::Kind::SetVolume, sourceId, it == lastClip_.end() ? std::string() : it->second, volume, false});
}

void RecordingAudioBackend::SetPaused(bool paused) {
  paused_ = paused;
  // Pausing concerns no single source, so the event carries id 0 and no clip.
  Record({paused ? AudioEvent::Kind::Pause : AudioEvent::Kind::Resume, 0, {}, 0, false});
}

std::vector<std::string> RecordingAudioBackend::Lines() const {
  std::vector<std::string> out;
  out.reserve(events_.size());
  for (const AudioEvent& e : events_) out.push_back(e.ToString());
  return out;
}

}  // namespace tp
