// The engine's invariant checks (engine/Assert.h): a misuse that would corrupt
// the world's tables or its frame passes stops the Debug build at once, with
// the broken invariant named, instead of reading past a list or freeing a
// slot twice.

#include <gtest/gtest.h>

#include <functional>

#include "engine/Assert.h"
#include "engine/World.h"
#include "platform/Component.h"
#include "support/GameHarness.h"

namespace tp {
namespace {

// Runs a hook in its Update.
class UpdateHook : public Component {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

class InvariantDeathTest : public test::GameHarness {
 protected:
  InvariantDeathTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // A few components that update, the last of which runs `misuse`.
  void UpdateRuns(std::function<void()> misuse) {
    for (int i = 0; i < 3; ++i) world.CreateObject("Other").AddComponent<UpdateHook>();
    world.CreateObject("Culprit").AddComponent<UpdateHook>().onUpdate = std::move(misuse);
  }
};

struct Misuse {
  const char* name;
  std::function<void(World&)> act;
  const char* message;  // what the check says
};

TEST_F(InvariantDeathTest, AMisuseInsideAFramePassIsCaughtInDebugBuilds) {
  if (!detail::EngineAssertsOn())
    GTEST_SKIP() << "invariant checks are compiled out of this build type (they are on in Debug)";
  const Misuse misuses[] = {
      {"clearing the world from an Update", [](World& w) { w.Clear(); }, "cleared from inside an Update"},
      {"loading a scene at once from an Update", [](World& w) { w.LoadSceneNow("Bare"); },
       "cleared from inside an Update"},
      {"stepping the world from an Update", [](World& w) { w.Step(1.0 / 60); }, "called from inside a frame"},
  };
  world.SetSceneLoader([](std::string_view) {
    static const SceneDef bare;
    return &bare;
  });
  for (const Misuse& m : misuses) {
    SCOPED_TRACE(m.name);
    EXPECT_DEATH(
        {
          UpdateRuns([&] { m.act(world); });
          Step(2);
        },
        m.message);
  }
}

TEST_F(InvariantDeathTest, TheSameCallsBetweenFramesAreFine) {
  // The misuses above are only misuses inside a pass: between frames they are
  // how tools and tests drive the world.
  UpdateRuns([] {});
  Step();
  world.Clear();
  EXPECT_EQ(world.ObjectCount(), 0u);
  UpdateRuns([] {});
  Step(3);
  EXPECT_EQ(world.frameCount(), 4);
}

}  // namespace
}  // namespace tp
