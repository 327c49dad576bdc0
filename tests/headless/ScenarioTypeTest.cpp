// `type "TEXT"` and the editing keys of `key`: the text reaches the game in
// the frame the command steps, as a player's typing does, and only there.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "headless/ScenarioRunner.h"
#include "platform/Component.h"
#include "platform/Input.h"

namespace tp {
namespace {

// What each frame's Update saw typed.
class TypingProbe : public Component {
 public:
  std::vector<std::string> frames;
  void Update() override { frames.emplace_back(Input::inputString()); }
};

TEST(ScenarioType, TypedTextAndTheEditingKeysReachTheFrameTheyStep) {
  World world;
  world.MakeCurrent();
  TypingProbe& probe = world.CreateObject("Probe").AddComponent<TypingProbe>();
  MemorySettingsStore store;
  std::ostringstream out, err;
  ScenarioRunner runner(world, store, out, err);
  const int status = runner.RunText("type \"Zo\xC3\xAB B\"\nframes 1\nkey Backspace\nkey Return\nkey A\n");
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_EQ(probe.frames, (std::vector<std::string>{"Zo\xC3\xAB B", "", "\b", "\n", ""}));
}

TEST(ScenarioType, TypeTakesOneText) {
  World world;
  MemorySettingsStore store;
  std::ostringstream out, err;
  ScenarioRunner runner(world, store, out, err);
  EXPECT_EQ(runner.RunText("type Mia Lee\n"), 2);
  EXPECT_NE(err.str().find("usage: type \"TEXT\""), std::string::npos) << err.str();
}

}  // namespace
}  // namespace tp
