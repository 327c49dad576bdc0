// The audio model: clips by name, one audio source per object, a global
// listener pause, and the backend interface a front end implements to make
// the sound. Headless runs record what would be heard (RecordingAudioBackend
// in the engine) instead of playing it.
//
// Sounds play in real time: the game's time scale does not slow them, the
// listener pause holds them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Reflection.h"

namespace tp {

// A sound clip by name ("Click", "Music"); the front end makes the sound for
// a name. Clips have a length the front end registers once it knows it;
// until then a clip counts as kDefaultLengthSeconds long.
struct AudioClipRef {
  static constexpr float kDefaultLengthSeconds = 0.5f;

  std::string name;

  explicit operator bool() const { return !name.empty(); }
  bool operator==(const AudioClipRef&) const = default;

  // Seconds; the registered length of this name, else the default.
  float length() const;
  // The current world's table of clip lengths, filled by the front end.
  // Lengths below 0 are taken as 0.
  static void SetLength(std::string_view clipName, float seconds);
  static void ClearLengths();
};

// In data a clip is its name, or null for none.
template <>
struct FieldCodec<AudioClipRef> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "clip"; }
  static std::string Read(const Json& j, AudioClipRef& out, BuildContext*) {
    if (j.is_null()) {
      out.name.clear();
      return "";
    }
    if (!j.is_string()) return "expected a clip name or null, found " + DescribeJson(j);
    out.name = j.get<std::string>();
    return "";
  }
  static Json Write(const AudioClipRef& v) { return v.name.empty() ? Json() : Json(v.name); }
};

// What makes the sound. Sources are told apart by a process-unique id. Each
// call takes effect at once. Volumes are 0..1 and already include the
// source's volume and mute, not AudioListener::volume(), which the backend
// is told of with SetMasterVolume and applies to everything it plays.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts `clip` on the source, replacing what Play started there before.
  virtual void Play(uint32_t sourceId, const AudioClipRef& clip, float volume, bool loop) = 0;
  // Plays `clip` once over whatever the source plays; it ends on its own.
  virtual void PlayOneShot(uint32_t sourceId, const AudioClipRef& clip, float volume) = 0;
  // Ends every sound of the source, one-shots included.
  virtual void Stop(uint32_t sourceId) = 0;
  // The volume of what Play started on the source changed.
  virtual void SetVolume(uint32_t sourceId, float volume) = 0;
  // Holds (true) or resumes (false) every sound.
  virtual void SetPaused(bool paused) = 0;
  // The listener's master volume 0..1 changed (a backend starts at 1).
  virtual void SetMasterVolume(float /*volume*/) {}

  // The current world's backend; a recording one until a front end installs
  // its own. Install(nullptr) puts a fresh recording backend back. A backend
  // starts unpaused at full volume; Install calls SetPaused(true) on it when
  // the listener is paused, and SetMasterVolume when the volume is not 1.
  static AudioBackend& Current();
  static void Install(std::shared_ptr<AudioBackend> backend);
  // Counts installs. A source playing a loop when a new backend comes starts
  // the loop on it in its next Update; shorter sounds are not carried over.
  static unsigned generation();
};

// The ears of the scene, as a component a camera may carry in data. The
// pause and volume hold for the whole world, whether or not a listener is in
// the scene.
class AudioListener : public Component {
 public:
  // Master volume 0..1, applied by the backend to everything it plays.
  static float volume();
  static void SetVolume(float volume);

  static bool pause();
  // Holds every sound and the play time of every source while set.
  static void SetPause(bool paused);
};

// A sound emitter on an object. Play() plays `clip` (looping if `loop`);
// PlayOneShot plays a clip once over it. isPlaying is true from Play until
// Stop, or until the clip's length has played for a clip that does not loop
// (paused time does not count; one-shots do not count). Disabling the
// component or deactivating its object stops it; with playOnAwake it plays
// `clip` each time it becomes enabled. A source on an inactive object cannot
// play (logged). Changes of volume and mute reach a playing sound within the
// frame (in Update).
class AudioSource : public Component {
 public:
  AudioClipRef clip;
  float volume = 1;  // clamped to 0..1 when used
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  void Play();
  void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);
  void Stop();
  bool isPlaying() const { return playing_; }
  // The id this source has with the backend (assigned on first use).
  uint32_t sourceId();

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<AudioSource>& t);

 private:
  float EffectiveVolume() const;

  uint32_t sourceId_ = 0;
  unsigned backendGeneration_ = 0;
  bool playing_ = false;
  float playedSeconds_ = 0;
  float playLength_ = 0;
  float oneShotSeconds_ = 0;  // how long the longest one-shot still plays
  float sentVolume_ = 0;
};

}  // namespace tp
