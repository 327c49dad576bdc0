// Audio sources against the recording backend: what would be heard, and when
// a source counts as playing.
#include <gtest/gtest.h>

#include "app/Registration.h"
#include "engine/DataReader.h"
#include "engine/World.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "platform/Audio.h"
#include "platform/UI.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace tp {
namespace {

using Lines = std::vector<std::string>;

// Builds audio sources in the harness's world, moves game time on with Seconds and compares what
// reached the recording backend with an expected list of lines. Heard() gives the record from the
// start of the test, in order, so one surplus or missing call fails the comparison. isPlaying() is
// checked beside it because the two can differ: a clip that runs out stops counting as playing
// without the backend being told.
class AudioSourceTest : public test::GameHarness {
 protected:
  // The clip and volume are set after AddComponent, so nothing the component does while being
  // added sees them. The world owns the source. Each call makes another object named "Speaker",
  // the name the log check further down expects.
  AudioSource& Source(const std::string& clip, float volume = 1) {
    AudioSource& s = world.CreateObject("Speaker").AddComponent<AudioSource>();
    s.clip = {clip};
    s.volume = volume;
    return s;
  }

  // The harness's recording backend, as the tests call it.
  std::shared_ptr<RecordingAudioBackend>& backend = audio;
};

TEST_F(AudioSourceTest, APlayedClipCountsAsPlayingForItsLength) {
  AudioClipRef::SetLength("Music", 2);
  struct Case {
    const char* clip;
    bool loop;
    double stillPlayingAt, stoppedBy;  // seconds after Play
  };
  const std::vector<Case> cases = {
      {"Click", false, 0.4, 0.6},  // no length known: the default half second
      {"Music", false, 1.9, 2.1},
  };
  for (const Case& c : cases) {
    AudioSource& s = Source(c.clip);
    s.loop = c.loop;
    s.Play();
    EXPECT_TRUE(s.isPlaying()) << c.clip;
    Seconds(c.stillPlayingAt);
    EXPECT_TRUE(s.isPlaying()) << c.clip;
    // Time runs on from the check before, so only the difference is added: for Click 0.6 - 0.4 =
    // 0.2 seconds.
    Seconds(c.stoppedBy - c.stillPlayingAt);
    EXPECT_FALSE(s.isPlaying()) << c.clip;
  }
  // No "stop" lines: a clip that reaches its end is not stopped through the backend.
  EXPECT_EQ(Heard(), (Lines{"play Click 1.0", "play Music 1.0"}));
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStopped) {
  AudioSource& s = Source("Music", 0.5f);
  s.loop = true;
  s.Play();
  Seconds(10);
  EXPECT_TRUE(s.isPlaying());
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  // The record below holds a single "stop Music", so this second call must send nothing.
  s.Stop();  // nothing left to stop
  EXPECT_EQ(Heard(), (Lines{"play Music 0.5 loop", "stop Music"}));
  EXPECT_EQ(backend->events()[0].sourceId, s.sourceId());
}

TEST_F(AudioSourceTest, ABackendInstalledLaterTakesUpThePlayingLoopsOnly) {
  // Five seconds keep the tune going past the final check, one second after its start; the default
  // half second would have run out by then.
  AudioClipRef::SetLength("Tune", 5);
  AudioSource& music = Source("Music", 0.5f);
  music.loop = true;
  music.Play();
  AudioSource& tune = Source("Tune");
  tune.Play();
  AudioSource& ended = Source("Coda");
  ended.loop = true;
  ended.Play();
  ended.Stop();
  Seconds(0.5);

  auto later = std::make_shared<RecordingAudioBackend>();
  AudioBackend::Install(later);
  Seconds(0.5);
  // The loop goes on on the new device; the tune was part-way through and is not restarted.
  EXPECT_EQ(later->Lines(), (Lines{"play Music 0.5 loop"}));
  EXPECT_EQ(later->events()[0].sourceId, music.sourceId());
  // Play time is counted by the source and not by the device: the new backend never heard of the
  // tune, yet it still counts as playing.
  EXPECT_TRUE(tune.isPlaying());
}

// The scale passed to PlayOneShot multiplies the source's volume: 0.8 * 0.5 gives 0.4, no scale
// gives 0.8, and 0.8 * 3 = 2.4 is cut to 1.0. The "stop" line names no clip because Play was never
// called.
TEST_F(AudioSourceTest, OneShotsLayerOverThePlayingClip) {
  AudioSource& s = Source("Music", 0.8f);
  s.PlayOneShot({"Click"}, 0.5f);
  EXPECT_FALSE(s.isPlaying());  // one-shots do not count
  s.PlayOneShot({"Coin"});
  s.PlayOneShot({"Coin"}, 3);  // louder than full is full
  s.Stop();                    // still sounding: stopped
  Seconds(1);
  s.PlayOneShot({"Click"});
  Seconds(1);
  s.Stop();  // long over: nothing to stop
  EXPECT_EQ(Heard(), (Lines{"oneshot Click 0.4", "oneshot Coin 0.8", "oneshot Coin 1.0", "stop", "oneshot Click 0.8"}));
}

// A muted source still starts its sound, at volume 0.0, so that unmuting only has to send a new
// volume. The three frames after the last change give one line, which shows that an unchanged
// volume is not sent again.
TEST_F(AudioSourceTest, VolumeAndMuteReachAPlayingSoundWithinTheFrame) {
  AudioSource& s = Source("Music", 0.5f);
  s.loop = true;
  s.mute = true;
  s.Play();
  s.mute = false;
  Seconds(1.0 / 60);
  s.volume = 0.25f;
  Seconds(1.0 / 60);
  s.volume = 7;  // clamped
  Seconds(3.0 / 60);
  EXPECT_EQ(Heard(), (Lines{"play Music 0.0 loop", "volume Music 0.5", "volume Music 0.25", "volume Music 1.0"}));
}

TEST_F(AudioSourceTest, TheListenerPauseHoldsSoundAndPlayTime) {
  AudioSource& s = Source("Click");
  s.Play();
  Seconds(0.3);
  AudioListener::SetPause(true);
  // Pausing twice must leave one "pause" line in the record.
  AudioListener::SetPause(true);
  EXPECT_TRUE(AudioListener::pause());
  Seconds(2);
  EXPECT_TRUE(s.isPlaying());  // paused time does not count
  AudioListener::SetPause(false);
  Seconds(0.1);
  EXPECT_TRUE(s.isPlaying());
  Seconds(0.2);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(Heard(), (Lines{"play Click 1.0", "pause", "resume"}));
  EXPECT_FALSE(backend->paused());

  // A backend installed during a pause starts paused.
  AudioListener::SetPause(true);
  auto next = std::make_shared<RecordingAudioBackend>();
  AudioBackend::Install(next);
  // No frame has run since Install, so the pause has to be passed on during that call.
  EXPECT_TRUE(next->paused());
  EXPECT_EQ(next->Lines(), (Lines{"pause"}));
}

TEST_F(AudioSourceTest, DeactivatingStopsAndAnInactiveSourceCannotPlay) {
  AudioSource& s = Source("Music");
  s.loop = true;
  s.Play();
  s.gameObject().SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  {
    test::LogCapture capture;
    s.Play();
    s.PlayOneShot({"Click"});
    EXPECT_EQ(capture.Matching("AudioSource on \"Speaker\": cannot play while disabled or inactive").size(), 2u);
  }
  // Set while the object is inactive, so the activation on the next line is what starts the clip.
  s.playOnAwake = true;
  s.gameObject().SetActive(true);  // plays again on each enabling
  EXPECT_TRUE(s.isPlaying());
  s.SetEnabled(false);
  EXPECT_EQ(Heard(), (Lines{"play Music 1.0 loop", "stop Music", "play Music 1.0 loop", "stop Music"}));
}

TEST_F(AudioSourceTest, APlayWithoutAClipIsLoggedAndSilent) {
  AudioSource& s = Source("");
  test::LogCapture capture;
  s.Play();
  s.PlayOneShot({});
  EXPECT_FALSE(s.isPlaying());
  // The two messages do not contain each other, so each search counts its own call only.
  EXPECT_EQ(capture.Matching("Play without a clip").size(), 1u);
  EXPECT_EQ(capture.Matching("PlayOneShot without a clip").size(), 1u);
  EXPECT_TRUE(Heard().empty());
}

TEST_F(AudioSourceTest, SourcesFromDataPlayOnAwakeAndStopWhenDestroyed) {
  std::string error;
  auto def = ReadTemplate(R"({"version": 1, "object": {"name": "Jukebox", "components": [
      {"type": "AudioSource", "clip": "Music", "volume": 0.25, "loop": true, "playOnAwake": true},
      {"type": "AudioSource", "clip": null, "mute": true}]}})",
                          "jukebox.json", error);
  ASSERT_TRUE(def) << error;
  GameObject* box = world.Instantiate(*def, std::nullopt, std::nullopt, nullptr);
  // Checked before any frame runs: the sound starts within Instantiate.
  EXPECT_EQ(Heard(), (Lines{"play Music 0.25 loop"}));
  EXPECT_FALSE(box->GetComponents<AudioSource>()[1]->clip);
  world.Destroy(*box);
  // The stop is checked after a frame has passed, not straight after Destroy.
  Seconds(1.0 / 60);
  EXPECT_EQ(Heard(), (Lines{"play Music 0.25 loop", "stop Music"}));

  auto bad =
      ReadTemplate(R"({"version": 1, "object": {"name": "J", "components": [{"type": "AudioSource", "clip": 5}]}})",
                   "bad.json", error);
  EXPECT_FALSE(bad);
  EXPECT_EQ(error, "bad.json: /object/components/0/clip: expected a clip name or null, found the number 5");
}

// The binding finds its target by object name, component kind and method name, all given as text.
// Sfx does not ask to play on awake, so the one line heard comes from the press and release.
TEST_F(AudioSourceTest, AButtonCanPlayASoundThroughItsBinding) {
  std::string error;
  auto scene = ReadScene(R"({"version": 1, "objects": [
      {"name": "Sfx", "components": [{"type": "AudioSource", "clip": "Click"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Sound", "components": [{"type": "Image"},
          {"type": "Button", "onClick": [{"target": "Sfx", "component": "AudioSource", "method": "Play"}]}]}]}]})",
                         "sfx.json", error);
  ASSERT_TRUE(scene) << error;
  world.BuildScene(*scene);
  UiEvents::PointerDown({360, 640});  // the button fills its canvas
  UiEvents::PointerUp({360, 640});
  EXPECT_EQ(Heard(), (Lines{"play Click 1.0"}));
}

// With room for three events, five one-shots push out the oldest two, A and B. This backend is
// called directly and never installed.
TEST_F(AudioSourceTest, TheRecordingKeepsTheLastEvents) {
  RecordingAudioBackend small(3);
  for (const char* clip : {"A", "B", "C", "D", "E"}) small.PlayOneShot(1, {clip}, 0.333f);
  EXPECT_EQ(small.Lines(), (Lines{"oneshot C 0.333", "oneshot D 0.333", "oneshot E 0.333"}));
  small.Clear();
  EXPECT_TRUE(small.events().empty());
}

TEST_F(AudioSourceTest, EachSourceHasItsOwnId) {
  AudioSource& a = Source("A");
  AudioSource& b = Source("B");
  a.Play();
  b.Play();
  ASSERT_EQ(backend->events().size(), 2u);
  EXPECT_NE(backend->events()[0].sourceId, backend->events()[1].sourceId);
  // Events stand in call order, so index 1 belongs to b.
  EXPECT_EQ(backend->events()[1].sourceId, b.sourceId());
}

}  // namespace
}  // namespace tp
