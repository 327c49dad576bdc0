// What the curves of a playing clip write into the scene: transforms of the
// animator's object and its children, sprite renderers and active flags.
#include <cmath>

#include "engine/animation/AnimatorFixture.h"
#include "support/LogCapture.h"

namespace tp::animtest {
namespace {

// Plays one controller on a small tree of objects and compares what its curves wrote with expected
// values. MakeRig builds the tree and starts the animator, so a test calls it before using the
// object pointers, and then moves time on by stepping the world. A frame may be any length, which
// lets a test land on an exact clip time. Leaving out the flag or the renderer gives curves with
// nothing to write to.
class AnimatorCurves : public AnimatorFixture {
 protected:
  // Rig (animator) > Child > Grand (sprite renderer), and Rig > Flag.
  Animator& MakeRig(bool withFlag = true, bool withRenderer = true) {
    rig = &world.CreateObject("Rig");
    child = &world.CreateObject("Child", &rig->transform());
    grand = &world.CreateObject("Grand", &child->transform());
    if (withRenderer) grand->AddComponent<SpriteRenderer>();
    if (withFlag) flag = &world.CreateObject("Flag", &rig->transform());
    // Comes last, so the children that the curves write to already exist.
    return Animate(*rig, "Samples");
  }

  GameObject* rig = nullptr;
  GameObject* child = nullptr;
  GameObject* grand = nullptr;
  GameObject* flag = nullptr;
};

void ExpectNear(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4);
  EXPECT_NEAR(got.y, want.y, 1e-4);
  EXPECT_NEAR(got.z, want.z, 1e-4);
}

TEST_F(AnimatorCurves, EachPropertyFollowsItsKeysAtTheTimesPlayed) {
  MakeRig();
  auto* renderer = grand->GetComponent<SpriteRenderer>();
  // Differs from the A expected first, so a sprite curve that wrote nothing would show.
  renderer->sprite = SpriteRef{"Before"};
  struct Case {
    float time;
    Vector3 position;  // Rig
    float angle;       // Child, stored in [0, 360)
    Vector3 scale;     // Child
    Color color;       // Grand
    const char* sprite;
    bool flagActive;
  };
  // Times count from the start of the clip. Position moves evenly, 2 units of x per second, while
  // the sprite jumps from name to name. The angle gains 180 degrees between 0.75 and 1, so 270
  // becomes 450, stored as 90.
  const Case cases[] = {
      {0.25f, {0.5f, 1, 0}, 45, {1.5f, 1.25f, 1}, {0.25f, 0.125f, 0, 0.75f}, "A", false},
      {0.5f, {1, 2, 0}, 90, {2, 1.5f, 1}, {0.5f, 0.25f, 0, 0.5f}, "B", true},
      {0.75f, {1.5f, 3, 0}, 270, {2.5f, 1.75f, 1}, {0.75f, 0.375f, 0, 0.25f}, "", true},
      {1.0f, {2, 4, 0}, 90, {3, 2, 1}, {1, 0.5f, 0, 0}, "", true},   // 450 degrees is 90
      {1.25f, {2, 4, 0}, 90, {3, 2, 1}, {1, 0.5f, 0, 0}, "", true},  // held at the end
  };
  float played = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.time));
    // A step takes a span, not a moment: going from 0.25 to 0.5 is one frame of 0.25 s.
    StepSeconds(c.time - played);
    played = c.time;
    ExpectNear(rig->transform().localPosition(), c.position);
    EXPECT_NEAR(child->transform().localEulerZ(), c.angle, 1e-3);
    ExpectNear(child->transform().localScale(), c.scale);
    EXPECT_NEAR(renderer->color.r, c.color.r, 1e-4);
    EXPECT_NEAR(renderer->color.g, c.color.g, 1e-4);
    EXPECT_NEAR(renderer->color.b, c.color.b, 1e-4);
    EXPECT_NEAR(renderer->color.a, c.color.a, 1e-4);
    EXPECT_EQ(renderer->sprite.name, c.sprite);
    EXPECT_EQ(flag->activeSelf(), c.flagActive);
  }
}

TEST_F(AnimatorCurves, AHeldPoseIsNotWrittenAgain) {
  MakeRig();
  StepSeconds(1.5);
  // Taken at 1.5 s, when the clip is past its end and the pose is held.
  const uint32_t stamp = rig->transform().poseStamp();
  const uint32_t childStamp = child->transform().poseStamp();
  Step(10);
  // Nothing moved, so nothing tells the physics to move colliders.
  EXPECT_EQ(rig->transform().poseStamp(), stamp);
  EXPECT_EQ(child->transform().poseStamp(), childStamp);
}

TEST_F(AnimatorCurves, PropertiesTheStateDoesNotAnimateKeepTheirValue) {
  MakeRig();
  // The state turns and scales Child but does not move it, so this position must survive writes to
  // the same transform.
  child->transform().SetLocalPosition({7, 8, 0});
  grand->GetComponent<SpriteRenderer>()->flipX = true;
  StepSeconds(0.5);
  ExpectNear(child->transform().localPosition(), {7, 8, 0});
  EXPECT_TRUE(grand->GetComponent<SpriteRenderer>()->flipX);
}

TEST_F(AnimatorCurves, AMissingTargetOrRendererWarnsOnceAndTheRestStillPlays) {
  test::LogCapture capture;
  MakeRig(/*withFlag=*/false, /*withRenderer=*/false);
  // Four frames reach the clip's end values, enough for a warning given on each frame to repeat.
  for (int i = 0; i < 4; ++i) StepSeconds(0.25);
  ExpectNear(rig->transform().localPosition(), {2, 4, 0});
  EXPECT_NEAR(child->transform().localEulerZ(), 90, 1e-3);
  const auto flagLines = capture.Matching("no object at \"Flag\"");
  ASSERT_EQ(flagLines.size(), 1u) << ::testing::PrintToString(capture.Lines());
  EXPECT_NE(flagLines[0].find("[warning]"), std::string::npos);
  // One line for the renderer the colour and sprite curves both need.
  EXPECT_EQ(capture.Matching("\"Grand\" has no SpriteRenderer").size(), 1u)
      << ::testing::PrintToString(capture.Lines());
}

TEST_F(AnimatorCurves, AnActiveCurveCanWakeAnInactiveChild) {
  MakeRig();
  flag->SetActive(false);
  auto& sleeper = flag->AddComponent<AnimEventProbe>();  // Awake waits for activation
  sleeper.label = "Flag";
  // The curve keeps the flag off at 0.25 and turns it on at 0.5.
  StepSeconds(0.25);
  EXPECT_FALSE(flag->activeSelf());
  StepSeconds(0.25);
  EXPECT_TRUE(flag->activeInHierarchy());
}

}  // namespace
}  // namespace tp::animtest
