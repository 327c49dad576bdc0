// The runner's frame hook (what the window uses to show each frame and to end
// a script when it is closed) and the window-only `screenshot` command.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "headless/ScenarioRunner.h"

namespace tp {
namespace {

struct Outcome {
  int status;
  std::string err;
};

class FrameHookTest : public ::testing::Test {
 protected:
  Outcome RunScript(ScenarioRunner& runner, const std::string& script) {
    const int status = runner.RunText(script);
    return {status, err_.str()};
  }
  World world_;
  MemorySettingsStore store_;
  std::ostringstream out_, err_;
};

TEST_F(FrameHookTest, SeesEveryFrameEveryCommandSteps) {
  ScenarioRunner runner(world_, store_, out_, err_);
  std::vector<int> seen;
  runner.SetFrameHook([&] {
    seen.push_back(world_.frameCount());
    return std::string();
  });
  const Outcome r = RunScript(runner, "frames 3\ntap\nkey A\nwait 0.05\nsave\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // After each Step, once: 3 + 1 + 1 + 3 frames of 1/60 s.
  const std::vector<int> expected{1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(seen, expected);
}

TEST_F(FrameHookTest, AnEndedRunStepsNoFurtherFrameAndExitsTwoNamingTheLine) {
  // Each command that steps frames, ended on its first frame: nothing after it
  // runs (the failing expectation would exit 1), and the world stops there.
  for (const std::string command : {"frames 100", "wait 10", "tap", "key Space", "scene Nowhere"}) {
    World world;
    std::ostringstream out, err;
    ScenarioRunner runner(world, store_, out, err);
    int calls = 0;
    runner.SetFrameHook([&] {
      ++calls;
      return std::string("the window was closed");
    });
    const int status = runner.RunText("set int K 1\n" + command + "\nexpect int K == 2\nframes 5\n");
    if (command == "scene Nowhere") {
      // No frame is stepped by a scene that cannot load: its own error stands.
      EXPECT_EQ(status, 2) << err.str();
      EXPECT_EQ(calls, 0);
      continue;
    }
    EXPECT_EQ(status, 2) << command << "\n" << err.str();
    EXPECT_EQ(err.str(), "line 2: the window was closed\n") << command;
    EXPECT_EQ(calls, 1) << command;
    EXPECT_EQ(world.frameCount(), 1) << command;
    EXPECT_FALSE(runner.StepFrame()) << command;
    EXPECT_EQ(world.frameCount(), 1) << command;
  }
}

TEST_F(FrameHookTest, AnEndedRunOutranksTheCommandsOwnResult) {
  // A command that steps a frame and then fails: the run ending is the
  // reason given, as the script could not have gone on either way.
  ScenarioRunner runner(world_, store_, out_, err_);
  runner.SetFrameHook([] { return std::string("stopped by a signal"); });
  runner.AddCommand("stepThenFail", [&](const std::vector<std::string>&) -> std::string {
    runner.StepFrame();
    return "expected something, found nothing";
  });
  const Outcome r = RunScript(runner, "stepThenFail\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "line 1: stopped by a signal\n");
}

TEST_F(FrameHookTest, ScreenshotIsAScriptErrorWithoutTheWindowAndCanBeReplaced) {
  {
    ScenarioRunner runner(world_, store_, out_, err_);
    const Outcome r = RunScript(runner, "frames 1\nscreenshot shot.png\nframes 1\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("line 2: screenshot needs the window"), std::string::npos) << r.err;
    EXPECT_EQ(world_.frameCount(), 1);
  }
  std::ostringstream err;
  ScenarioRunner runner(world_, store_, out_, err);
  std::vector<std::string> taken;
  runner.AddCommand("screenshot", [&](const std::vector<std::string>& args) {
    taken.push_back(args.at(0));
    return std::string();
  });
  EXPECT_EQ(runner.RunText("screenshot a.png\nscreenshot b.png\n"), 0) << err.str();
  EXPECT_EQ(taken, (std::vector<std::string>{"a.png", "b.png"}));
}

}  // namespace
}  // namespace tp
