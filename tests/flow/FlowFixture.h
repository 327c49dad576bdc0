// A play harness for the game-flow tests: the world of GameHarness, the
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
#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace tp::flowtest {

class FlowFixture : public test::GameHarness {
 protected:
  FlowFixture() {
    UseAssets(TP_TEST_FIXTURES "/flow");
    UseStore(store);
    world.SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
  }

  // Loads a fixture scene now; its components have woken, no frame has run.
  void Load(const std::string& scene) { ASSERT_TRUE(world.LoadSceneNow(scene)) << scene; }
  // One frame with a key press, as a player's key.
  void PressKey(const std::string& name) {
    world.SetFrameInput(FrameInput::Key(name));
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
};

}  // namespace tp::flowtest
