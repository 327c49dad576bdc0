// The play harness the test fixtures build on: a world with every component
// kind of the game registered, stepped at 1/60 s through the game's own frame
// loop (RunLoop, as every run mode), that records what would be heard. A fresh world starts with a clean engine context
// (built-in assets, default layers and screen, every pair of layers colliding, no store), so a fixture sets only what
// its tests need and resets nothing: the context goes with the world.
//
// The world is cleared and its outside services dropped in TearDown, while
// the derived fixture's members (logs, stores, data folders its components and
// services point at) are still alive.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "app/RunLoop.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "platform/Audio.h"
#include "platform/SettingsStore.h"

namespace tp::test {

class GameHarness : public ::testing::Test {
 protected:
  static constexpr double kFrameSeconds = 1.0 / 60;

  GameHarness() {
    RegisterAllComponents();
    AudioBackend::Install(audio);
  }
  void TearDown() override {
    world.Clear();
    world.SetServices(nullptr);  // the off set: fakes go while their data folders still exist
  }

  // ---- frames ----
  // Input given to the world before (SetFrameInput) belongs to the next frame.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) loop.Step({});
  }
  // Whole frames for `seconds` of real time, rounded to the nearest frame.
  void Seconds(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }
  // Steps until `done` holds after a frame: the frames it took, or -1 when it
  // still did not hold after `maxFrames`.
  int RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
      Step();
      if (done()) return frame;
    }
    return -1;
  }
  // A player's tap in the next frame.
  void Tap() {
    world.SetFrameInput(FrameInput::Tap());
    Step();
  }

  // ---- sound ----
  // What would have been heard so far ("play Click 1.0", "pause", ...).
  std::vector<std::string> Heard() const { return audio->Lines(); }

  // ---- set-up (this world only) ----
  // Assets from `builtin` instead of the game's, nothing cached.
  static void UseAssets(const std::filesystem::path& builtin) {
    Assets::SetBuiltinRoot(builtin);
    Assets::ClearCaches();
  }
  // The game's layer table and collision matrix, read from its own assets.
  static void UseProjectSettings() { EXPECT_EQ(LoadProjectSettings(), ""); }
  // `store` serves PlayerPrefs; it must outlive the test body (the world is
  // cleared before the fixture's members go).
  static void UseStore(SettingsStore& store) { SetActiveSettingsStore(&store); }

  std::shared_ptr<RecordingAudioBackend> audio = std::make_shared<RecordingAudioBackend>();
  World world;
  RunLoop loop{world};
};

}  // namespace tp::test
