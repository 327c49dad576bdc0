// Animation events: bound methods called on the animator's object once each
// time the play head crosses their time, however long the frame.
#include "engine/animation/AnimatorFixture.h"
#include "platform/Scene.h"
#include "support/LogCapture.h"

namespace tp::animtest {
namespace {

// Steps animators through the states of the "Events" controller and checks which component methods
// their events call. MakeProbe puts a probe and an animator on one object, StepSeconds advances
// the world by one frame of the given length, and the calls made gather as strings in the
// fixture's list. That list keeps growing through a test, so a check covers the whole of it, its
// length or its last entry.
class AnimationEvents : public AnimatorFixture {
 protected:
  Animator& MakeProbe(const std::string& state = "Loop") {
    GameObject& o = world.CreateObject("Probe");
    o.AddComponent<AnimEventProbe>();
    Animator& a = Animate(o, "Events");
    // Loop is the default state and needs no Play. Another state is chosen before the first step,
    // so the events of Loop at time 0 are not called first.
    if (state != "Loop") a.Play(state);
    return a;
  }
};

TEST_F(AnimationEvents, FireOncePerCrossingIncludingFramesThatJumpPast) {
  struct Case {
    const char* what;
    const char* state;
    std::vector<double> frames;  // seconds each
    std::vector<std::string> calls;
  };
  // The second frame of 0.25 ends exactly on 0.5 and already counts as passing it. Forty frames of
  // 1/60 s make about 0.67 s, less than one loop. A frame of 2.2 s passes the starts at 0, 1 and 2
  // and the halves at 0.5 and 1.5.
  const Case cases[] = {
      {"entering passes time 0, then 0.5", "Loop", {0.25, 0.25, 0.25}, {"Mark:start", "Mark:half"}},
      {"short frames call each event once", "Loop", std::vector<double>(40, 1.0 / 60), {"Mark:start", "Mark:half"}},
      {"one frame across two loops",
       "Loop",
       {2.2},
       {"Mark:start", "Mark:half", "Mark:start", "Mark:half", "Mark:start"}},
      {"a clip that does not loop calls each once", "Once", {0.2, 0.2}, {"Mark:once"}},
      {"a frame past the end of it", "Once", {5}, {"Mark:once", "Mark:end"}},
      {"its end, and nothing while it holds", "Once", {0.5, 0.5, 0.5, 0.5}, {"Mark:once", "Mark:end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The list outlives each case, so it has to start empty here.
    calls.clear();
    Animator& a = MakeProbe(c.state);
    for (double seconds : c.frames) StepSeconds(seconds);
    EXPECT_EQ(calls, c.calls);
    // Removes this case's animator before the next is made; if it went on playing, its calls would
    // mix with theirs.
    Destroy(&a.gameObject());
    Step();
  }
}

TEST_F(AnimationEvents, EveryComponentWithTheMethodIsCalledInComponentOrder) {
  GameObject& o = world.CreateObject("Crowd");
  o.AddComponent<AnimEventProbe>().label = "first";
  o.AddComponent<AnimEventEcho>();
  o.AddComponent<AnimEventProbe>().label = "second";
  o.AddComponent<SpriteRenderer>();                         // has no Mark: left alone
  o.GetComponents<AnimEventProbe>()[1]->SetEnabled(false);  // called all the same
  Animate(o, "Events");
  StepSeconds(0.1);
  // Echo stands between the two probes, so the order is that of the components on the object, not
  // grouped by type.
  EXPECT_EQ(calls, (std::vector<std::string>{"first.Mark:start", "Echo:start", "second.Mark:start"}));
}

TEST_F(AnimationEvents, ArgumentsArePassedAndDefaultWhenAbsent) {
  // Has to exist before the first step in order to hold the messages of both loops.
  test::LogCapture capture;
  MakeProbe("Calls");
  StepSeconds(0.5);
  StepSeconds(1.0);  // a second loop: the same faults are not reported again
  // Each loop adds one call with 7 and one with the default 0. The two faulty events add nothing
  // here and show up in the log only.
  EXPECT_EQ(calls, (std::vector<std::string>{"Count:7", "Count:0", "Count:7", "Count:0"}));
  const auto nobody = capture.Matching("\"Nobody\"");
  ASSERT_EQ(nobody.size(), 1u) << ::testing::PrintToString(capture.Lines());
  EXPECT_NE(nobody[0].find("no component has that method"), std::string::npos) << nobody[0];
  const auto badArg = capture.Matching("cannot take its argument");
  ASSERT_EQ(badArg.size(), 1u) << ::testing::PrintToString(capture.Lines());
  EXPECT_NE(badArg[0].find("AnimEventProbe"), std::string::npos) << badArg[0];
  EXPECT_NE(badArg[0].find("expected an integer"), std::string::npos) << badArg[0];
}

TEST_F(AnimationEvents, AnEventThatDeactivatesItsObjectEndsTheFrameForThatAnimator) {
  Animator& a = MakeProbe("Stops");
  StepSeconds(0.5);  // passes before, Halt and after in one frame
  // The event after Halt falls within the same frame, but is dropped because the object is
  // inactive by then.
  EXPECT_EQ(calls, (std::vector<std::string>{"Mark:before", "Halt"}));
  EXPECT_FALSE(a.gameObject().activeSelf());
  Step(5);
  EXPECT_EQ(calls.size(), 2u);
  // Back on, it starts over at the default state.
  a.gameObject().SetActive(true);
  // The state is back at the default as soon as the object is active, before any step.
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Loop"));
  StepSeconds(0.1);
  EXPECT_EQ(calls.back(), "Mark:start");
}

TEST_F(AnimationEvents, AnEventThatJumpsStatesDropsTheRestOfTheOldState) {
  Animator& a = MakeProbe("Jumps");
  StepSeconds(0.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"JumpTo:Once"}));
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Once"));
  // The rest of the 0.5 s frame is not spent on the new state, which stands at its very start.
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  StepSeconds(0.4);
  EXPECT_EQ(calls.back(), "Mark:once");
}

TEST_F(AnimationEvents, NothingFiresWhileTimeIsStopped) {
  MakeProbe("Loop");
  StepSeconds(0.1);
  ASSERT_EQ(calls, (std::vector<std::string>{"Mark:start"}));
  world.SetTimeScale(0);
  for (int i = 0; i < 120; ++i) StepSeconds(0.1);
  EXPECT_EQ(calls.size(), 1u);
  world.SetTimeScale(1);
  // Play resumes at 0.1 and reaches 0.6, passing the half mark. The 12 s of frames stepped at time
  // scale 0 have not moved the play head.
  StepSeconds(0.5);
  EXPECT_EQ(calls.back(), "Mark:half");
}

TEST_F(AnimationEvents, TheCharactersJumpCallsItsSoundOnce) {
  Animator& a = MakeCharacter();
  a.SetTrigger("Fly");
  Step(40);  // Jump1 and back to Run
  // Forty frames run well past the one with the event, so a repeated call would show in this
  // count.
  ASSERT_EQ(calls.size(), 1u);
  // Jump1 began on frame 1; its event at 0.3 s is crossed on frame 18.
  EXPECT_EQ(calls[0], "PlaySnail@18");
}

}  // namespace
}  // namespace tp::animtest
