// A play harness for the game-flow tests: one world stepped at 1/60 s, the
// small asset set under fixtures/flow (scenes Play, Menu and Bare; level
// files Level1, Level3, Level4; character 0; the death marker XDead), and
// a fresh in-memory store.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "support/LogCapture.h"

namespace tp::flowtest {

class FlowFixture : public ::testing::Test {
 protected:
  static constexpr double kFrameSeconds = 1.0 / 60;

  FlowFixture() {
    RegisterAllComponents();
    Assets::SetBuiltinRoot(TP_TEST_FIXTURES "/flow");
    Assets::SetOverrideRoot(std::nullopt);
    Assets::ClearCaches();
    SetActiveSettingsStore(&store);
    world.SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
  }
  ~FlowFixture() override {
    SetActiveSettingsStore(nullptr);
    Assets::SetBuiltinRoot(TP_BUILTIN_ASSETS);
    Assets::ClearCaches();
  }

  // Loads a fixture scene now; its components have woken, no frame has run.
  void Load(const std::string& scene) { ASSERT_TRUE(world.LoadSceneNow(scene)) << scene; }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrameSeconds);
  }
  // Steps until `done` holds after a frame; the frames it took, or -1 when it
  // still did not hold after `maxFrames`.
  int RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frame = 1; frame <= maxFrames; ++frame) {
      Step();
      if (done()) return frame;
    }
    return -1;
  }
  // One frame with a key press, as a player's key.
  void PressKey(const std::string& name) {
    world.input().keysPressed.insert(name);
    Step();
  }
  int Count(const std::string& tag) { return static_cast<int>(world.FindGameObjectsWithTag(tag).size()); }
  std::vector<GameObject*> Named(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* o : world.Roots())
      if (o->name == name) out.push_back(o);
    return out;
  }

  MemorySettingsStore store;
  World world;
};

}  // namespace tp::flowtest
