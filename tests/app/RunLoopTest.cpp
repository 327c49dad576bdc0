// The one frame loop: each frame's input enters the world before it steps,
// the presenter shows the frame after, observers see both; and what ends a run.
#include <atomic>
#include <sstream>

#include "app/Recording.h"
#include "app/Replay.h"
#include "app/RunLoop.h"
#include "engine/core/WorldFixture.h"
#include "engine/settings/MemorySettingsStore.h"
#include "headless/ScenarioRunner.h"
#include "platform/Input.h"

namespace tp::coretest {
namespace {

// Taps in the frames listed, logs what it is asked, ends after `last`.
class ScriptedTaps : public InputSource {
 public:
  ScriptedTaps(PlayLog& log, std::vector<int> taps, int last) : log_(log), taps_(std::move(taps)), last_(last) {}
  std::optional<FrameInput> Next(World&, int frame) override {
    if (frame > last_) return std::nullopt;
    log_.Add("input@" + std::to_string(frame));
    FrameInput in;
    for (int t : taps_) in.tap = in.tap || t == frame;
    return in;
  }
  void AfterFrame(World&, int frame) override { log_.Add("after@" + std::to_string(frame)); }

 private:
  PlayLog& log_;
  std::vector<int> taps_;
  int last_;
};

class LoggingPresenter : public Presenter {
 public:
  explicit LoggingPresenter(PlayLog& log, int closeAt = -1) : log_(log), closeAt_(closeAt) {}
  std::string Present(World& world) override {
    log_.Add("present@" + std::to_string(world.frameCount()));
    return world.frameCount() == closeAt_ ? "the window was closed" : "";
  }

 private:
  PlayLog& log_;
  int closeAt_;
};

class RunLoopTest : public WorldFixture {};

TEST_F(RunLoopTest, EachFrameTakesItsInputStepsThenPresentsThenIsObserved) {
  CoreRecorder& r = Record(Spawn("R"));
  r.onUpdate = [&](CoreRecorder& self) {
    if (Input::GetMouseButtonDown(0)) self.Note("tap");
  };
  LoggingPresenter presenter(log);
  RunLoop loop(world, &presenter);
  loop.AddObserver([&](int frame, const FrameInput& in, World&) {
    log.Add("observe@" + std::to_string(frame) + (in.tap ? " tap" : ""));
  });
  ScriptedTaps taps(log, {2}, 2);
  log.Clear();
  EXPECT_EQ(loop.Run(taps, {}), 2);
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"input@1", "R.Start", "R.Update@1", "R.LateUpdate@1", "present@1", "observe@1",
                                      "after@1",  //
                                      "input@2", "R.FixedUpdate@2", "R.Update@2", "R.tap", "R.LateUpdate@2",
                                      "present@2", "observe@2 tap", "after@2"}));
  EXPECT_EQ(loop.endedBecause(), "");
}

TEST_F(RunLoopTest, ARunEndsWithItsSourceItsFrameCountAStopAQuitOrThePresenter) {
  struct Case {
    const char* what;
    int maxFrames;
    bool stop;
    int quitAt;   // the game asks to quit in this frame; 0: never
    int closeAt;  // the presenter ends the run after this frame; -1: never
    int frames;   // frames the run steps
    const char* why;
  } cases[] = {
      {"the source ends", -1, false, 0, -1, 5, ""},
      {"the frame count", 3, false, 0, -1, 3, ""},
      {"a stop", -1, true, 0, -1, 0, "stopped by a signal"},
      {"a quit, after its frame", -1, false, 2, -1, 2, "the game asked to quit"},
      {"the window closed", -1, false, 0, 4, 4, "the window was closed"},
  };
  for (const Case& c : cases) {
    World w;
    CoreRecorder& quitter = w.CreateObject("Q").AddComponent<CoreRecorder>();
    quitter.onUpdate = [&](CoreRecorder&) {
      if (Time::frameCount() == c.quitAt) w.RequestQuit();
    };
    LoggingPresenter presenter(log, c.closeAt);
    RunLoop loop(w, &presenter);
    ScriptedTaps source(log, {}, 5);
    std::atomic<bool> stop{c.stop};
    EXPECT_EQ(loop.Run(source, {c.maxFrames, &stop}), c.frames) << c.what;
    EXPECT_EQ(w.frameCount(), c.frames) << c.what;
    EXPECT_EQ(loop.endedBecause(), c.why) << c.what;
    EXPECT_EQ(loop.Step({}), c.closeAt < 0) << c.what << ": a run the presenter ended steps no more";
  }
}

// The same three frames, a tap in the second, stepped by each way a run is
// driven: a run by itself from an input source (desktop play, the bots, a
// `--frames` run), a scenario script pushing its frames, and a recording
// played back, and a run driven one frame per call from outside (the
// browser's frame callback). Each is the same frame, in the same order,
// through the loop.
TEST_F(RunLoopTest, EveryRunModeStepsTheSameFrameInTheSameOrder) {
  MemorySettingsStore store;
  Recording recording;
  recording.frames = 3;
  recording.inputs[2] = FrameInput::Tap();
  struct Mode {
    const char* what;
    std::function<void(RunLoop&)> run;
  };
  const Mode modes[] = {
      {"an input source",
       [&](RunLoop& loop) {
         ScriptedTaps taps(log, {2}, 3);
         EXPECT_EQ(loop.Run(taps, {}), 3);
       }},
      {"a scenario script",
       [&](RunLoop& loop) {
         std::ostringstream out, err;
         ScenarioRunner runner(loop.world(), store, out, err);
         runner.SetFrameStepper([&loop](const FrameInput& input) { loop.Step(input); });
         EXPECT_EQ(runner.RunText("frames 1\ntap\nframes 1\n"), 0) << err.str();
       }},
      {"a replay",
       [&](RunLoop& loop) {
         ReplayInput replay(recording, store, ReplayInput::ScreenMode::FollowRecording);
         EXPECT_EQ(loop.Run(replay, {}), 3);
       }},
      {"a frame callback (the browser's)",
       [&](RunLoop& loop) {
         ScriptedTaps taps(log, {2}, 3);
         int stepped = 0, calls = 0;
         while (loop.RunFrame(taps, {}, stepped)) ++calls;
         EXPECT_EQ(stepped, 3);
         EXPECT_EQ(calls, 3);
         EXPECT_FALSE(loop.RunFrame(taps, {}, stepped)) << "an ended run stays ended";
       }},
  };
  const std::vector<std::string> frameOrder{
      "R.Start",         "R.Update@1", "R.LateUpdate@1", "present@1",      "observe@1",                   //
      "R.FixedUpdate@2", "R.Update@2", "R.tap",          "R.LateUpdate@2", "present@2", "observe@2 tap",  //
      "R.FixedUpdate@3", "R.Update@3", "R.LateUpdate@3", "present@3",      "observe@3"};
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.what);
    World fresh;
    CoreRecorder& r = fresh.CreateObject("R").AddComponent<CoreRecorder>();
    r.onUpdate = [](CoreRecorder& self) {
      if (Input::GetMouseButtonDown(0)) self.Note("tap");
    };
    LoggingPresenter presenter(log);
    RunLoop loop(fresh, &presenter);
    loop.AddObserver([&](int frame, const FrameInput& in, World&) {
      log.Add("observe@" + std::to_string(frame) + (in.tap ? " tap" : ""));
    });
    log.Clear();
    mode.run(loop);
    std::vector<std::string> seen;  // the source's own notes left out
    for (const std::string& line : log.lines())
      if (line.rfind("input@", 0) != 0 && line.rfind("after@", 0) != 0) seen.push_back(line);
    EXPECT_EQ(seen, frameOrder);
  }
}

}  // namespace
}  // namespace tp::coretest
