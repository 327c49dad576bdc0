// The headless audio backend: makes no sound, keeps the last events it was
// given so that tests and the scenario runner can check what would be heard.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Audio.h"

namespace tp {

struct AudioEvent {
  enum class Kind { Play, PlayOneShot, Stop, SetVolume, Pause, Resume };
  Kind kind = Kind::Play;
  uint32_t sourceId = 0;
  std::string clip;  // for Stop and SetVolume: the clip the source last played
  float volume = 0;
  bool loop = false;

  // "play Click 1.0", "play Music 0.5 loop", "oneshot Click 0.8",
  // "stop Music", "volume Music 0.25", "pause", "resume".
  std::string ToString() const;
};

class RecordingAudioBackend : public AudioBackend {
 public:
  static constexpr size_t kDefaultCapacity = 256;
  explicit RecordingAudioBackend(size_t capacity = kDefaultCapacity) : capacity_(capacity ? capacity : 1) {}

  void Play(uint32_t sourceId, const AudioClipRef& clip, float volume, bool loop) override;
  void PlayOneShot(uint32_t sourceId, const AudioClipRef& clip, float volume) override;
  void Stop(uint32_t sourceId) override;
  void SetVolume(uint32_t sourceId, float volume) override;
  void SetPaused(bool paused) override;

  // The last `capacity` events, oldest first.
  const std::deque<AudioEvent>& events() const { return events_; }
  std::vector<std::string> Lines() const;
  void Clear() { events_.clear(); }
  bool paused() const { return paused_; }

 private:
  void Record(AudioEvent e);

  size_t capacity_;
  std::deque<AudioEvent> events_;
  std::unordered_map<uint32_t, std::string> lastClip_;
  bool paused_ = false;
};

}  // namespace tp
