// Exit times: checked against the time the frame has just played, so a state
// leaves in the frame that reaches its exit time; on a looping state an exit
// time below 1 is a point of every loop, met once a loop when the play head
// passes it, not a threshold that stays met for the rest of the state.
#include <fstream>

#include "engine/animation/AnimatorFixture.h"
#include "platform/Scene.h"
#include "support/TempDir.h"

namespace tp::animtest {
namespace {

class AnimatorExitTime : public AnimatorFixture {
 protected:
  AnimatorExitTime() {
    std::filesystem::create_directories(folder_.Path() / "Resources" / "Animators");
    Assets::SetOverrideRoot(folder_.Path());
  }
  ~AnimatorExitTime() override { Assets::SetOverrideRoot(kAnimationFixtures); }

  // "Watch" (a 1 s clip) goes to "Done" at its exit time once the bool "Go" is set.
  std::string WriteController(bool loop, float exitTime) {
    const std::string name = "ExitTime" + std::to_string(++written_);
    std::ofstream(folder_.Path() / "Resources" / "Animators" / (name + ".json"))
        << R"({"version": 1, "parameters": [{"name": "Go", "type": "bool"}],
               "states": [{"name": "Watch", "clip": {"length": 1, "loop": )"
        << (loop ? "true" : "false") << R"(}}, {"name": "Done"}],
               "transitions": [{"from": "Watch", "to": "Done", "conditions": [{"param": "Go"}],
                                "hasExitTime": true, "exitTime": )"
        << exitTime << "}]}";
    return name;
  }

 private:
  test::TempDir folder_{"tp-anim-exit"};
  int written_ = 0;
};

TEST_F(AnimatorExitTime, IsMetInTheFrameThatPlaysUpToItAndOnALoopOncePerLoop) {
  struct Case {
    const char* what;
    bool loop;
    float exitTime;
    int goAfterFrames;  // "Go" is set after this many 1/60 s frames of "Watch"
    int leavesInFrame;  // the frame after which "Done" plays
  };
  const Case cases[] = {
      // Reached with the bool already set: the frame that plays up to 0.5 s leaves.
      {"loop, set before the exit point", true, 0.5f, 12, 30},
      {"held clip, set before the exit point", false, 0.5f, 12, 30},
      {"set from the start", true, 0.25f, 0, 15},
      // Set after this loop's exit point: a loop waits for the next loop's point.
      {"loop, set after the exit point", true, 0.5f, 42, 90},
      {"loop, exit time 0, at the start of the next loop", true, 0, 42, 60},
      // A clip that holds its last frame stays past its exit time.
      {"held clip, set after the exit point", false, 0.5f, 42, 43},
      // An exit time of a loop or more is reached once and stays reached.
      {"loop, exit time past the first loop", true, 1.5f, 42, 90},
      {"loop, set once past an exit time of a loop or more", true, 1.5f, 100, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& o = world.CreateObject("Watcher");
    Animator& a = Animate(o, WriteController(c.loop, c.exitTime));
    ASSERT_TRUE(a.isPlaying());
    Step(c.goAfterFrames);
    ASSERT_EQ(StateOf(a), "Watch");
    a.SetBool("Go", true);
    int frame = c.goAfterFrames;
    while (StateOf(a) == "Watch" && frame < 200) {
      Step();
      ++frame;
    }
    EXPECT_EQ(frame, c.leavesInFrame);
    EXPECT_EQ(StateOf(a), "Done");
    // The frame that leaves enters the next state at its start.
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    Destroy(&o);
    Step();
  }
}

}  // namespace
}  // namespace tp::animtest
