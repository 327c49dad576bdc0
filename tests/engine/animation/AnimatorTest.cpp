// The animator's state machine as the game uses it: the character's fly
// triggers that come back by themselves, the camera's left/right bools,
// Play by name, speeds, time scale, restarts and copies, and controllers
// that are missing or do not read.
#include <cmath>

#include "engine/DataReader.h"
#include "engine/animation/AnimatorFixture.h"
#include "platform/Camera.h"
#include "platform/Scene.h"
#include "support/LogCapture.h"

namespace tp::animtest {
namespace {

using AnimatorStates = AnimatorFixture;

TEST_F(AnimatorStates, StartsInTheDefaultStateWhenEnabled) {
  Animator& a = MakeCharacter();
  EXPECT_TRUE(a.isPlaying());
  const AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Run"));
  EXPECT_TRUE(info.IsTag(""));
  EXPECT_FALSE(info.IsTag("Fly1"));
  EXPECT_FLOAT_EQ(info.normalizedTime, 0);
  EXPECT_FLOAT_EQ(info.length, 0.4f);
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(1).name, "");  // only layer 0 exists
}

// Each fly trigger leads to its tagged state, which comes back to Run by exit
// time after its clip's length at the state's and the animator's speed: the
// frame that plays up to the clip's end is the state's last.
TEST_F(AnimatorStates, FlyTriggersLeadToTaggedStatesThatReturnByThemselves) {
  const struct {
    const char* trigger;
    float speed;
    const char* state;
    const char* tag;
    int framesToEnd;  // frames of play, the first being the one that enters
  } cases[] = {
      {"Fly", 1, "Jump1", "Fly1", 30},  {"Fly2", 1, "Jump2", "Fly2", 15},  // Jump2 plays at speed 2
      {"Fly3", 1, "Jump3", "Fly3", 48}, {"Fly4", 1, "Jump4", "Fly4", 60},
      {"Fly", 2, "Jump1", "Fly1", 15},  {"Fly", 0.5f, "Jump1", "Fly1", 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.trigger) + " at speed " + std::to_string(c.speed));
    Animator& a = MakeCharacter();
    a.speed = c.speed;
    Step(3);
    a.SetTrigger(c.trigger);
    EXPECT_TRUE(a.GetBool(c.trigger));
    Step();
    AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName(c.state)) << info.name;
    EXPECT_TRUE(info.IsTag(c.tag)) << info.tag;
    EXPECT_FALSE(a.GetBool(c.trigger));  // consumed by the transition
    Step(c.framesToEnd - 2);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsTag(c.tag));
    EXPECT_GE(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.9f);
    Step();  // plays up to the end and leaves
    info = a.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Run")) << info.name;
    EXPECT_TRUE(info.IsTag(""));
    // The trigger was used once: Run stays.
    Step(90);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
    Destroy(&a.gameObject());
    Step();
  }
}

TEST_F(AnimatorStates, ATriggerStaysSetUntilATransitionUsesItOrItIsReset) {
  Animator& a = MakeCharacter();
  a.SetTrigger("Fly");
  Step();
  ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Jump1"));
  // Jump1 has no transition on Fly2: the trigger waits for Run.
  a.SetTrigger("Fly2");
  Step(10);
  EXPECT_TRUE(a.GetBool("Fly2"));
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Jump1"));
  const int frames = [&] {
    for (int f = 1; f <= 120; ++f) {
      Step();
      if (a.GetCurrentAnimatorStateInfo(0).IsName("Jump2")) return f;
    }
    return -1;
  }();
  // 19 more frames of Jump1, the last of which plays up to its end and
  // enters Run, then a frame that enters Jump2 (one transition a frame).
  EXPECT_EQ(frames, 20);
  EXPECT_FALSE(a.GetBool("Fly2"));

  // A reset trigger never fires.
  Step(30);
  ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
  a.SetTrigger("Fly3");
  a.ResetTrigger("Fly3");
  Step(5);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
}

TEST_F(AnimatorStates, AllConditionsMustHoldAndAnyStateDoesNotReenterItself) {
  GameObject& o = world.CreateObject("Guard");
  Animator& a = Animate(o, "AnyState");
  Step(31);  // Idle's exit time 0.5 of a 1 s clip
  ASSERT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Walk"));

  a.SetBool("Hurt", true);
  Step();
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsTag("Pain"));
  Step(29);
  // Still the same visit: had it re-entered each frame its time would be one frame.
  EXPECT_NEAR(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4);

  a.SetTrigger("Heal");  // Hurt is still true: no way out yet
  Step(5);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Hurt"));
  EXPECT_TRUE(a.GetBool("Heal"));
  a.SetBool("Hurt", false);
  Step();
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FALSE(a.GetBool("Heal"));
  EXPECT_FALSE(a.GetBool("Hurt"));
}

// The play scene's camera turns the view a quarter turn either way while a
// bool is set and comes back when it is cleared.
TEST_F(AnimatorStates, CameraBoolsTurnTheViewBothWaysAndBack) {
  GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.tag = "MainCamera";
  cameraObject.AddComponent<Camera>();
  Animator& a = Animate(cameraObject, "CameraTurn");
  Transform& view = cameraObject.transform();
  Step(5);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  a.SetBool("Right", true);
  Step();
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Rotation"));
  Step(40);  // the 0.5 s turn is done and held
  EXPECT_NEAR(view.localEulerZ(), 270, 1e-3);
  EXPECT_TRUE(a.GetBool("Right"));

  a.SetBool("Right", false);
  Step();
  // The crossfade back reports the destination at once.
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(a.IsInTransition(0));
  Step(7);  // 8 of the fade's 15 frames: from -90 towards 0 the short way
  const float w = 8 * static_cast<float>(kFrame) / 0.25f;
  EXPECT_NEAR(view.localEulerZ(), 360 - 90 * (1 - w), 1e-2);
  Step(8);
  EXPECT_FALSE(a.IsInTransition(0));
  EXPECT_NEAR(view.localEulerZ(), 0, 1e-3);

  a.SetBool("Left", true);
  Step(40);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Left"));
  EXPECT_NEAR(view.localEulerZ(), 90, 1e-3);
  a.SetBool("Left", false);
  Step(20);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_NEAR(view.localEulerZ(), 0, 1e-3);
}

TEST_F(AnimatorStates, TransitionsAreCheckedInFileOrder) {
  GameObject& cameraObject = world.CreateObject("Main Camera");
  Animator& a = Animate(cameraObject, "CameraTurn");
  a.SetBool("Left", true);
  a.SetBool("Right", true);  // Idle -> Rotation comes first in the file
  Step();
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Rotation"));
}

TEST_F(AnimatorStates, PlayJumpsToAStateByNameAndIgnoresUnknownNames) {
  Animator& a = MakeCharacter();
  Step(10);
  a.Play("Jump3");
  // Reported at once, from time 0.
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsTag("Fly3"));
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
  Step(47);
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Jump3"));
  Step();                                                       // the 48th frame plays up to the end of its 0.8 s
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));  // and back by exit time

  Step(5);
  const float before = a.GetCurrentAnimatorStateInfo(0).normalizedTime;
  test::LogCapture capture;
  a.Play("Sleep");
  a.Play("Sleep");
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, before);
  const auto lines = capture.Matching("no state \"Sleep\"");
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(capture.Lines());
  EXPECT_NE(lines[0].find("Animator on \"Character\" (Character)"), std::string::npos) << lines[0];
}

TEST_F(AnimatorStates, UnknownParametersAndWrongKindsWarnOnceAndChangeNothing) {
  Animator& a = MakeCharacter();
  test::LogCapture capture;
  a.SetBool("Fly", true);  // a trigger
  a.SetBool("Fly", true);
  a.SetTrigger("Jump");  // no such parameter
  a.SetTrigger("Jump");
  Step();
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
  EXPECT_FALSE(a.GetBool("Fly"));
  EXPECT_FALSE(a.GetBool("Jump"));
  EXPECT_EQ(capture.Matching("\"Fly\" is a trigger, not a bool").size(), 1u);
  EXPECT_EQ(capture.Matching("no parameter \"Jump\"").size(), 1u);
}

TEST_F(AnimatorStates, SpeedZeroAndTimeScaleZeroFreezeTheAnimator) {
  const struct {
    const char* what;
    bool timeScale;
  } cases[] = {{"speed 0", false}, {"time scale 0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Animator& a = MakeCharacter();
    Step(6);
    SpriteRenderer* body = a.transform().Find("Body")->gameObject().GetComponent<SpriteRenderer>();
    ASSERT_EQ(body->sprite.name, "Run1");
    if (c.timeScale)
      world.SetTimeScale(0);
    else
      a.speed = 0;
    const float frozenAt = a.GetCurrentAnimatorStateInfo(0).normalizedTime;
    a.SetTrigger("Fly");
    Step(30);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));  // no transition either
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, frozenAt);
    EXPECT_EQ(body->sprite.name, "Run1");
    EXPECT_TRUE(a.GetBool("Fly"));

    world.SetTimeScale(1);
    a.speed = 1;
    Step();
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Jump1"));
    Destroy(&a.gameObject());
    Step();
  }
}

TEST_F(AnimatorStates, ANegativeSpeedCountsAsZero) {
  Animator& a = MakeCharacter();
  Step(6);
  const float at = a.GetCurrentAnimatorStateInfo(0).normalizedTime;
  a.speed = -1;
  Step(6);
  EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, at);
}

TEST_F(AnimatorStates, ReactivationAndReenablingStartOverAtTheDefaultState) {
  const struct {
    const char* what;
    bool viaObject;
  } cases[] = {{"object deactivated", true}, {"component disabled", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Animator& a = MakeCharacter();
    a.Play("Jump4");
    Step(10);
    a.SetTrigger("Fly");  // waits for Run
    if (c.viaObject)
      a.gameObject().SetActive(false);
    else
      a.SetEnabled(false);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(StateOf(a), "");
    a.SetTrigger("Fly2");  // not playing: nothing to set
    if (c.viaObject)
      a.gameObject().SetActive(true);
    else
      a.SetEnabled(true);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
    EXPECT_FLOAT_EQ(a.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    EXPECT_FALSE(a.GetBool("Fly"));
    EXPECT_FALSE(a.GetBool("Fly2"));
    Step(5);
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
    Destroy(&a.gameObject());
    Step();
  }
}

TEST_F(AnimatorStates, ACopyKeepsControllerAndSpeedAndStartsOver) {
  Animator& a = MakeCharacter();
  a.speed = 0.5f;
  a.Play("Jump4");
  Step(10);
  GameObject* copy = Instantiate(a.gameObject(), Vector3(3, 0));
  ASSERT_NE(copy, nullptr);
  Animator* b = copy->GetComponent<Animator>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->controllerName(), "Character");
  EXPECT_FLOAT_EQ(b->speed, 0.5f);
  EXPECT_TRUE(b->GetCurrentAnimatorStateInfo(0).IsName("Run"));
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Jump4"));
  // The copy's curves write to the copy's own child.
  b->SetTrigger("Fly");
  Step(30);  // a quarter of a second at half speed: the top of the jump
  EXPECT_NEAR(copy->transform().Find("Body")->localPosition().y, 1, 1e-3);
}

TEST_F(AnimatorStates, DataFilesNameTheControllerAndSwitchingControllersStartsOver) {
  std::string error;
  const auto def = ReadTemplate(R"({"version": 1, "object": {"name": "Main Camera", "tag": "MainCamera",
      "components": [{"type": "Camera", "orthographicSize": 7},
                     {"type": "Animator", "controller": "CameraTurn", "speed": 2}]}})",
                                "camera.json", error);
  ASSERT_TRUE(def) << error;
  GameObject* cam = world.Instantiate(*def, std::nullopt, std::nullopt, nullptr);
  Animator* a = cam->GetComponent<Animator>();
  ASSERT_TRUE(a->isPlaying());
  EXPECT_FLOAT_EQ(a->speed, 2);
  EXPECT_EQ(a->type().FindField("controller")->get(*a), Json("CameraTurn"));
  a->SetBool("Right", true);
  Step(15);  // at speed 2 the turn is done in a quarter of a second
  EXPECT_NEAR(cam->transform().localEulerZ(), 270, 1e-3);

  a->SetController("Character");
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run"));
  a->SetController("");
  EXPECT_FALSE(a->isPlaying());
  Step(3);
}

TEST_F(AnimatorStates, BoundMethodsReachTriggersAndStates) {
  Animator& a = MakeCharacter();
  const ComponentType& type = a.type();
  ASSERT_NE(type.FindMethod("SetTrigger"), nullptr);
  EXPECT_EQ(type.FindMethod("SetTrigger")->call(a, "Fly4"), "");
  Step();
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsTag("Fly4"));
  EXPECT_EQ(type.FindMethod("Play")->call(a, "Run"), "");
  EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Run"));
  a.SetTrigger("Fly");
  EXPECT_EQ(type.FindMethod("ResetTrigger")->call(a, "Fly"), "");
  EXPECT_FALSE(a.GetBool("Fly"));
}

// A controller that does not read is one error line naming the file, the
// place in it and the reason; its animators do nothing and nothing breaks.
TEST_F(AnimatorStates, ABrokenControllerSaysWhereOnceAndItsAnimatorsDoNothing) {
  const struct {
    const char* controller;
    std::string message;
  } cases[] = {
      {"BrokenKeyOrder",
       "BrokenKeyOrder.json: /states/0/clip/curves/0/keys/1/time: keys must be in time order: 0.25 comes after 0.5"},
      {"BrokenTransition", "BrokenTransition.json: /transitions/0/to: no state is named \"Fly1\""},
      {"BrokenCondition",
       "BrokenCondition.json: /transitions/0/conditions/0/mode: \"Left\" is a bool: use \"if\" or \"ifNot\""},
      {"BrokenNotJson", "BrokenNotJson.json:3:1: not JSON: syntax error"},
      {"Missing", "animator controller \"Missing\": no such resource (looked for Resources/Animators/Missing.json)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.controller);
    test::LogCapture capture;
    GameObject& first = world.CreateObject("First");
    Animator& a = Animate(first, c.controller);
    GameObject& second = world.CreateObject("Second");
    Animator& b = Animate(second, c.controller);  // the same file: no second message
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());
    a.SetTrigger("Fly");
    a.SetBool("Left", true);
    a.Play("Idle");
    Step(3);
    EXPECT_EQ(StateOf(a), "");
    EXPECT_FALSE(a.GetBool("Left"));
    const auto errors = capture.Matching("[error]");
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(capture.Lines());
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    if (std::string(c.controller) != "Missing") {
      // The full path of the file as found.
      EXPECT_NE(errors[0].find((kAnimationFixtures / "Resources" / "Animators").string()), std::string::npos)
          << errors[0];
    }
    Destroy(&first);
    Destroy(&second);
    Step();
  }
}

TEST_F(AnimatorStates, AnAnimatorWithoutAControllerIsQuiet) {
  test::LogCapture capture;
  GameObject& o = world.CreateObject("Plain");
  Animator& a = o.AddComponent<Animator>();
  a.SetTrigger("Fly");
  Step(3);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_TRUE(capture.Matching("[error]").empty());
  EXPECT_TRUE(capture.Matching("[warning]").empty());
}

}  // namespace
}  // namespace tp::animtest
