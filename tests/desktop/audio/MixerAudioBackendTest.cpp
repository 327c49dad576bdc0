// The SDL_mixer backend on SDL's device-less drivers: "dummy" mixes in real
// time and throws the sound away, "disk" writes the mix to a file we read
// back. Sounds here play in real time, so the waits are on the audio thread,
// with deadlines far beyond what the sounds need.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "app/Registration.h"
#include "desktop/audio/MixerAudioBackend.h"
#include "engine/World.h"
#include "platform/Audio.h"
#include "support/LogCapture.h"

namespace tp::desktop {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied into a string at once, because the pointer from getenv may stop
    // being valid when setenv changes the variable.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  // A variable that was not set before is removed rather than set to an empty string. Objects for
  // the same variable may be nested: they are destroyed in reverse order, so each restores what it
  // found.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

// The condition is tested before the clock, so one that already holds returns true without
// sleeping. The steady clock keeps the deadline unaffected by changes to the system time.
bool WaitFor(const std::function<bool()>& done, double seconds = 5) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<SynthClip> TestClips() {
  // The lengths are chosen for their use: "Long" outlasts the checks made on it, and "Short" ends
  // soon enough to wait for. Nothing in a recipe makes a clip repeat; "Loop" does so only when a
  // test passes true to Play.
  ClipSet set = ClipSynth::Read(R"({"version": 1, "clips": {
      "Loop":  {"notes": [{"wave": "sine", "freq": 440, "duration": 0.5}]},
      "Other": {"notes": [{"wave": "square", "freq": 220, "duration": 0.5}]},
      "Long":  {"notes": [{"wave": "sine", "freq": 330, "duration": 5}]},
      "Short": {"notes": [{"wave": "sine", "freq": 660, "duration": 0.3}]},
      "Tone":  {"notes": [{"wave": "sine", "freq": 1000, "duration": 0.5, "volume": 0.5}]}}})",
                                "test clips");
  EXPECT_EQ(set.errors, std::vector<std::string>{});
  return set.clips;
}

class MixerTest : public ::testing::Test {
 protected:
  // SDL reads the driver name when audio is opened, so the variable is set in the constructor and
  // the mixer is opened later, in SetUp.
  explicit MixerTest(const char* driver = "dummy") : driver_("SDL_AUDIODRIVER", driver) {}
  ~MixerTest() override {
    // The installed backend, the listener's settings and the clip lengths are static state that
    // would carry over into the next test, so they are put back here.
    AudioBackend::Install(nullptr);
    AudioListener::SetPause(false);
    AudioListener::SetVolume(1);
    AudioClipRef::ClearLengths();
  }
  void SetUp() override {
    mixer = MixerAudioBackend::Open(TestClips());
    // A fatal failure in SetUp makes googletest skip the test body, so tests can use the mixer
    // without checking it for null.
    ASSERT_NE(mixer, nullptr) << "SDL's dummy audio driver needs no device";
  }
  // Only one backend can be open at a time, so this one must be released before the next test
  // opens its own.
  void TearDown() override { mixer.reset(); }

  ScopedEnv driver_;
  std::shared_ptr<MixerAudioBackend> mixer;
};

TEST_F(MixerTest, EachSourceKeepsOneChannelAndPlayReplacesItsSound) {
  mixer->Play(1, {"Loop"}, 1, true);
  mixer->Play(2, {"Loop"}, 1, true);
  EXPECT_EQ(mixer->SoundingChannels(1), 1);
  EXPECT_EQ(mixer->SoundingChannels(2), 1);
  mixer->Play(1, {"Other"}, 1, true);
  EXPECT_EQ(mixer->SoundingChannels(1), 1);
  mixer->Stop(1);
  EXPECT_EQ(mixer->SoundingChannels(1), 0);
  EXPECT_EQ(mixer->SoundingChannels(2), 1);
}

TEST_F(MixerTest, OneShotsSoundOverThePlayedClipAndStopEndsThemAll) {
  mixer->Play(1, {"Loop"}, 1, true);
  mixer->PlayOneShot(1, {"Long"}, 1);
  mixer->PlayOneShot(1, {"Long"}, 0.5f);
  mixer->PlayOneShot(2, {"Long"}, 1);
  // The looping clip and the two one-shots of source 1 make three; the one-shot of source 2 is
  // counted separately.
  EXPECT_EQ(mixer->SoundingChannels(1), 3);
  // A one-shot is not what Play started: a new Play leaves it sounding.
  mixer->Play(1, {"Other"}, 1, true);
  EXPECT_EQ(mixer->SoundingChannels(1), 3);
  mixer->Stop(1);
  EXPECT_EQ(mixer->SoundingChannels(1), 0);
  EXPECT_EQ(mixer->SoundingChannels(2), 1);
}

TEST_F(MixerTest, TheChannelPoolGrowsForManySourcesAndStoppedChannelsAreReused) {
  constexpr uint32_t kSources = 20;
  for (uint32_t id = 1; id <= kSources; ++id) mixer->Play(id, {"Loop"}, 1, true);
  for (uint32_t id = 1; id <= kSources; ++id) EXPECT_EQ(mixer->SoundingChannels(id), 1) << id;
  const int grown = mixer->channelCount();
  EXPECT_GE(grown, static_cast<int>(kSources));
  // Passing -1 asks SDL_mixer for its channel count without changing it, which confirms that the
  // backend's own number matches.
  EXPECT_EQ(Mix_AllocateChannels(-1), grown);
  for (uint32_t id = 1; id <= kSources; ++id) mixer->Stop(id);
  // New sources (ids are never reused) take the channels the old ones left.
  for (uint32_t id = 101; id <= 100 + kSources; ++id) mixer->Play(id, {"Loop"}, 1, true);
  for (uint32_t id = 101; id <= 100 + kSources; ++id) EXPECT_EQ(mixer->SoundingChannels(id), 1) << id;
  // Twenty new sources fit without further growth, so the stopped channels must have been used
  // again.
  EXPECT_EQ(mixer->channelCount(), grown);
}

TEST_F(MixerTest, AChannelWhoseSoundEndedGoesBackToThePool) {
  // All channels but one are filled with looping sounds, so "Short" takes the last free one. Once
  // it ends, the next sound can only fit without growing the pool by taking over that channel.
  for (int i = 0; i < MixerAudioBackend::kInitialChannels - 1; ++i) mixer->Play(10 + i, {"Loop"}, 1, true);
  mixer->Play(1, {"Short"}, 1, false);
  EXPECT_EQ(mixer->SoundingChannels(1), 1);
  EXPECT_EQ(mixer->channelCount(), MixerAudioBackend::kInitialChannels);
  ASSERT_TRUE(WaitFor([&] { return mixer->SoundingChannels(1) == 0; })) << "a 0.3 s clip did not end";
  mixer->Play(2, {"Loop"}, 1, true);
  EXPECT_EQ(mixer->SoundingChannels(2), 1);
  EXPECT_EQ(mixer->channelCount(), MixerAudioBackend::kInitialChannels);
}

TEST_F(MixerTest, WhenEveryChannelSoundsANewSoundIsDroppedWithOneWarning) {
  for (int id = 1; id <= MixerAudioBackend::kMaxChannels; ++id)
    mixer->Play(static_cast<uint32_t>(id), {"Loop"}, 1, true);
  EXPECT_EQ(mixer->channelCount(), MixerAudioBackend::kMaxChannels);
  test::LogCapture log;
  // Both requests come from sources that have no channel yet, so neither can succeed by replacing
  // a sound of its own.
  mixer->Play(1000, {"Loop"}, 1, true);
  mixer->PlayOneShot(1001, {"Loop"}, 1);
  EXPECT_EQ(mixer->SoundingChannels(1000), 0);
  EXPECT_EQ(mixer->SoundingChannels(1001), 0);
  EXPECT_EQ(log.Matching("new sounds are dropped").size(), 1u);
  EXPECT_EQ(mixer->channelCount(), MixerAudioBackend::kMaxChannels);
}

TEST_F(MixerTest, VolumesMapOntoTheMixerScale) {
  struct Case {
    float volume;
    int mixer;
  };
  // The scale runs from 0 to 128, so 0.25 becomes 32. Values outside 0 to 1 are clamped: 1.7 gives
  // 128 and -0.3 gives 0.
  const std::vector<Case> cases = {{1, MIX_MAX_VOLUME}, {0.5f, 64}, {0.25f, 32}, {0, 0}, {1.7f, 128}, {-0.3f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    mixer->Play(1, {"Loop"}, c.volume, true);
    EXPECT_EQ(mixer->PlayVolume(1), c.mixer);
    // Moving to full volume in between makes sure the next SetVolume has something to change,
    // rather than finding the value Play left.
    mixer->SetVolume(1, 1);
    EXPECT_EQ(mixer->PlayVolume(1), MIX_MAX_VOLUME);
    mixer->SetVolume(1, c.volume);
    EXPECT_EQ(mixer->PlayVolume(1), c.mixer);
  }
  // A one-shot's volume is its own; SetVolume does not touch it.
  mixer->PlayOneShot(2, {"Long"}, 0.5f);
  mixer->SetVolume(2, 1);
  // Source 2 has only a one-shot and nothing started by Play, and -1 reports that, as distinct
  // from a volume of 0.
  EXPECT_EQ(mixer->PlayVolume(2), -1);
}

TEST_F(MixerTest, PauseHoldsEverySoundIncludingOnesStartedWhilePaused) {
  mixer->Play(1, {"Loop"}, 1, true);
  mixer->Play(2, {"Short"}, 1, false);
  mixer->SetPaused(true);
  // A sound started during the pause must be held from the beginning, like those that were already
  // playing.
  mixer->Play(3, {"Loop"}, 1, true);
  mixer->PlayOneShot(1, {"Long"}, 1);
  EXPECT_EQ(mixer->HeldChannels(1), 2);
  EXPECT_EQ(mixer->HeldChannels(2), 1);
  EXPECT_EQ(mixer->HeldChannels(3), 1);
  // Held, the 0.3 s clip does not run out, and its channel is not handed on.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  // The wait was twice the length of the clip, so it would be over by now had it kept running.
  EXPECT_EQ(mixer->SoundingChannels(2), 1);
  // A held channel still counts as taken, so this new sound must find another one and leave the
  // paused clip in place.
  mixer->Play(4, {"Loop"}, 1, true);
  EXPECT_EQ(mixer->SoundingChannels(2), 1);
  mixer->SetPaused(false);
  for (uint32_t id : {1u, 2u, 3u, 4u}) EXPECT_EQ(mixer->HeldChannels(id), 0) << id;
  EXPECT_EQ(mixer->SoundingChannels(1), 2);
  EXPECT_TRUE(WaitFor([&] { return mixer->SoundingChannels(2) == 0; })) << "the resumed clip did not end";
}

TEST_F(MixerTest, AnUnknownClipIsLoggedOncePerNameAndSilencesThePlayItReplaces) {
  test::LogCapture log;
  mixer->Play(1, {"Loop"}, 1, true);
  mixer->Play(1, {"Nope"}, 1, true);
  // The unknown clip cannot start, but the request still ends what the source was playing.
  EXPECT_EQ(mixer->SoundingChannels(1), 0);
  mixer->PlayOneShot(1, {"Nope"}, 1);
  mixer->Play(2, {"Nope"}, 1, false);
  mixer->PlayOneShot(2, {"Nada"}, 1);
  EXPECT_EQ(mixer->SoundingChannels(1), 0);
  EXPECT_EQ(mixer->SoundingChannels(2), 0);
  // Four requests for missing clips name only two different clips, "Nope" three times and "Nada"
  // once, so two lines are expected.
  EXPECT_EQ(log.Matching("no clip").size(), 2u);
  EXPECT_EQ(log.Matching("\"Nope\"").size(), 1u);
  EXPECT_EQ(log.Matching("\"Nada\"").size(), 1u);
  EXPECT_FALSE(mixer->HasClip("Nope"));
  EXPECT_TRUE(mixer->HasClip("Loop"));
}

TEST_F(MixerTest, OnlyOneBackendOpensAtATime) {
  test::LogCapture log;
  // The fixture already holds an open backend, so this attempt must fail, and must do so without
  // closing the mixer the first one is using.
  EXPECT_EQ(MixerAudioBackend::Open(TestClips()), nullptr);
  EXPECT_EQ(log.Matching("already open").size(), 1u);
  // The first still plays.
  mixer->Play(1, {"Loop"}, 1, true);
  EXPECT_EQ(mixer->SoundingChannels(1), 1);
}

TEST_F(MixerTest, AudioSourcesAndTheListenerDriveTheMixerOnceInstalled) {
  RegisterEngineComponents();
  AudioBackend::Install(mixer);
  World world;
  AudioSource& source = world.CreateObject("Speaker").AddComponent<AudioSource>();
  source.clip = {"Loop"};
  source.loop = true;
  source.volume = 0.5f;
  source.Play();
  world.Step(1.0 / 60);
  EXPECT_EQ(mixer->SoundingChannels(source.sourceId()), 1);
  EXPECT_EQ(mixer->PlayVolume(source.sourceId()), 64);
  source.mute = true;
  world.Step(1.0 / 60);
  // Muting gives a volume of 0 and not -1, so the clip keeps its channel and runs on silently.
  EXPECT_EQ(mixer->PlayVolume(source.sourceId()), 0);
  AudioListener::SetPause(true);
  // There is no world step between the call and this check: pausing the listener must reach the
  // mixer directly, whereas the changes to the source are checked after a step.
  EXPECT_EQ(mixer->HeldChannels(source.sourceId()), 1);
  AudioListener::SetPause(false);
  EXPECT_EQ(mixer->HeldChannels(source.sourceId()), 0);
  source.SetEnabled(false);
  world.Step(1.0 / 60);
  EXPECT_EQ(mixer->SoundingChannels(source.sourceId()), 0);
}

// What reaches the device: the disk driver writes the final mix (16-bit
// stereo at 44100 Hz) to a file as it plays.
class MixerOutputTest : public MixerTest {
 protected:
  // Two channels of two bytes each at 44100 Hz come to 176400 bytes per second.
  static constexpr int kBytesPerSecond = ClipSynth::kSampleRate * 2 * 2;

  MixerOutputTest()
      : MixerTest("disk"),
        file_(std::filesystem::path(::testing::TempDir()) / ("tp-mixer-output-" + std::to_string(getpid()) + ".raw")),
        fileEnv_("SDL_DISKAUDIOFILE", file_.string()) {}
  // TearDown has already released the mixer when this runs, so the file is no longer being
  // written.
  ~MixerOutputTest() override { std::filesystem::remove(file_); }

  size_t Written() const {
    // The error code keeps file_size from throwing while the file does not exist yet; that counts
    // as nothing written.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_, ec);
    return ec ? 0 : static_cast<size_t>(size);
  }
  // Peak of each channel over 0.25 s of output, starting 0.1 s after now (the
  // buffers mixed before now are out of the way by then).
  std::pair<int, int> PeakOfNextOutput() {
    const size_t mark = Written();
    // The skip is 17640 bytes and the window 44100 bytes, or 11025 frames. At 1000 Hz that is 250
    // periods, more than enough to catch the peak even if the looped clip's quiet ends fall
    // inside.
    const size_t from = mark + kBytesPerSecond / 10, to = from + kBytesPerSecond / 4;
    EXPECT_TRUE(WaitFor([&] { return Written() >= to; })) << "the disk driver stopped writing";
    std::ifstream in(file_, std::ios::binary);
    // A stereo frame is four bytes, so clearing the two lowest bits starts the read on a frame
    // boundary. Otherwise left and right could be swapped, or samples put together from halves of
    // two others.
    in.seekg(static_cast<std::streamoff>(from & ~size_t{3}));
    std::vector<int16_t> samples((to - from) / 2);
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
    int left = 0, right = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
      left = std::max(left, std::abs(static_cast<int>(samples[i])));
      right = std::max(right, std::abs(static_cast<int>(samples[i + 1])));
    }
    return {left, right};
  }

  // Declared before fileEnv_, whose initializer uses this path.
  std::filesystem::path file_;
  ScopedEnv fileEnv_;
};

TEST_F(MixerOutputTest, TheMixCarriesTheClipScaledBySourceAndListenerVolumeAndPauseSilencesIt) {
  // "Tone" peaks at half scale; a mono clip sounds on both channels.
  constexpr int kTonePeak = 32767 / 2;
  struct Step {
    const char* what;
    std::function<void()> act;
    int peak;
  };
  // The steps build on each other and depend on their order: the source stays at half from the
  // second step on, so the listener at half brings the tone down to a quarter, 4095, and resuming
  // returns it to half.
  const std::vector<Step> steps = {
      {"full volume", [&] { mixer->Play(1, {"Tone"}, 1, true); }, kTonePeak},
      {"source at half", [&] { mixer->SetVolume(1, 0.5f); }, kTonePeak / 2},
      {"listener at half too", [&] { mixer->SetMasterVolume(0.5f); }, kTonePeak / 4},
      {"listener back to full", [&] { mixer->SetMasterVolume(1); }, kTonePeak / 2},
      {"paused", [&] { mixer->SetPaused(true); }, 0},
      {"resumed", [&] { mixer->SetPaused(false); }, kTonePeak / 2},
      {"stopped", [&] { mixer->Stop(1); }, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    auto [left, right] = PeakOfNextOutput();
    // The tolerance is 3 percent of the full tone in every step, about 491, so the silent steps
    // have some room too.
    EXPECT_NEAR(left, s.peak, kTonePeak * 0.03);
    EXPECT_NEAR(right, s.peak, kTonePeak * 0.03);
  }
}

TEST(MixerOpen, WithoutADeviceTheGameGetsNoBackendAndOneInfoLine) {
  ScopedEnv driver("SDL_AUDIODRIVER", "nonexistent");
  test::LogCapture log;
  EXPECT_EQ(OpenMixerBackend(), nullptr);
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("[info] sound is off: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("nonexistent"), std::string::npos) << lines[0];
  // The mixer is left closed: a later open on a working driver succeeds.
  ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
  // The returned pointer is a temporary, so this backend is closed again at the end of the
  // statement and does not block the next test.
  EXPECT_NE(MixerAudioBackend::Open({}), nullptr);
  AudioClipRef::ClearLengths();
}

TEST(MixerOpen, TheGameBackendPlaysEveryShippedClipAndRegistersItsLength) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  // Lengths left from an earlier load could make the checks below pass, so start with none
  // registered.
  AudioClipRef::ClearLengths();
  std::shared_ptr<AudioBackend> backend = OpenMixerBackend();
  // The channel queries used here are called on the concrete class, so the general pointer is
  // cast; a null result would mean that another kind of backend, or none, was opened.
  auto* mixer = dynamic_cast<MixerAudioBackend*>(backend.get());
  ASSERT_NE(mixer, nullptr);
  uint32_t id = 1;
  for (const char* name : {"Click", "Chime", "Whoosh", "Tune", "Diamond", "Jump", "Dead", "Win", "Pop", "Error",
                           "Voice0a", "Voice0b", "Voice0c"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(mixer->HasClip(name));
    // An unregistered clip reports the default length, so any other value shows that opening the
    // backend registered this one.
    EXPECT_NE(AudioClipRef{name}.length(), AudioClipRef::kDefaultLengthSeconds);
    EXPECT_GT(AudioClipRef{name}.length(), 0.0f);
    // Each clip gets its own source id, so no Play cuts off the clip before it.
    mixer->Play(id, {name}, 1, false);
    EXPECT_EQ(mixer->SoundingChannels(id), 1);
    ++id;
  }
  backend.reset();
  AudioClipRef::ClearLengths();
}

}  // namespace
}  // namespace tp::desktop
