/*
 * Plays a follow camera against a character in fixed frames and checks where it ends up. setup()
 * does not find the target at once: the lookup resumes after a frame's fixed step, so one
 * FixedFrame yields the target and only the next can move the camera. The expected positions start
 * from a goal of distance times smoothing times the 0.02 s step, plus the offset. Normal play
 * covers a quarter of the way to that goal per step.
 */
#include <gtest/gtest.h>

#include "camera/CameraFixture.h"
#include "platform/Scene.h"

namespace tp::cameratest {
namespace {

class FollowCameraTest : public CameraFixture {
 protected:
  // The character at `at`, found by the camera and followed from the next
  // fixed step on.
  void FollowCharacterAt(Vector3 at) {
    AddCharacter(at);
    follow->setup();
    follow->isFollow = true;
    FixedFrame();  // the lookup resumes in this frame, after its fixed step
    ASSERT_TRUE(follow->target);
  }
  Vector3 CameraAt() const { return cameraObject->transform().position(); }
};

TEST_F(FollowCameraTest, KeepsJumpTilesFromBeingDrawnFarAway) {
  // Index 10 is cut off at 15 units, while its neighbour 9 falls back to the far clip plane, so
  // the short distance is not applied across the board.
  EXPECT_EQ(camera->CullDistance(10), 15.0f);
  EXPECT_EQ(camera->CullDistance(9), camera->farClipPlane);
  EXPECT_FALSE(follow->isFollow);
  EXPECT_EQ(FollowCamera::_instance.get(), follow);
}

TEST_F(FollowCameraTest, DoesNotMoveWhileFollowingIsOff) {
  follow->offset = {0, 0.1f, 0};
  FollowCharacterAt({3, 4, 0});
  follow->isFollow = false;
  FixedFrame(20);
  EXPECT_EQ(CameraAt(), Vector3(0, 0, 0));
}

TEST_F(FollowCameraTest, TargetAtTheCameraLeavesOnlyTheQuarterPullOfTheOffset) {
  follow->offset = {0.2f, -0.4f, 0};
  FollowCharacterAt({0, 0, 0});
  FixedFrame();
  EXPECT_NEAR(CameraAt().x, 0.05f, 1e-6);
  EXPECT_NEAR(CameraAt().y, -0.1f, 1e-6);
  EXPECT_EQ(follow->interpVelocity, 0.0f);
}

TEST_F(FollowCameraTest, QuarterBlendOrExactPlacementAfterARestart) {
  // Target 2 units up at smoothing 10: the goal of one 0.02 s step is 0.4 up.
  struct Case {
    bool isDead;
    float expectedY;
  };
  // The step goal is 2 * 10 * 0.02 = 0.4, and the offset adds 0.1. Normal play covers a quarter of
  // that 0.5, so y is 0.125; with isDead set the camera lands on 0.5 at once.
  const Case cases[] = {{false, 0.25f * (0.4f + 0.1f)}, {true, 0.4f + 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isDead ? "after a restart" : "normal play");
    cameraObject->transform().SetPosition({0, 0, 0});
    // The previous case's target and character must both go before the next setup(), which keeps a
    // live target and otherwise searches by tag, where the old object could be found again.
    follow->target.reset();
    if (GameObject* old = FindWithTag("Player")) world.Destroy(*old);
    FixedFrame();
    follow->offset = {0, 0.1f, 0};
    follow->smoothing = 10;
    follow->isDead = c.isDead;
    FollowCharacterAt({0, 2, 0});
    cameraObject->transform().SetPosition({0, 0, 0});
    FixedFrame();
    EXPECT_NEAR(follow->interpVelocity, 20.0f, 1e-5);
    EXPECT_NEAR(CameraAt().x, 0.0f, 1e-6);
    EXPECT_NEAR(CameraAt().y, c.expectedY, 1e-5);
  }
}

TEST_F(FollowCameraTest, DepthOfTheTargetDoesNotPullTheCamera) {
  FollowCharacterAt({0, 0, 7});
  cameraObject->transform().SetPosition({0, 0, -10});
  FixedFrame(5);
  EXPECT_EQ(CameraAt(), Vector3(0, 0, -10));
}

TEST_F(FollowCameraTest, TargetIsFoundOnlyAfterTheShortDelay) {
  AddCharacter({0, 3, 0});
  follow->isFollow = true;
  follow->setup();
  EXPECT_FALSE(follow->target);
  // The frame's fixed step comes before the lookup resumes: no movement yet.
  FixedFrame();
  EXPECT_EQ(CameraAt(), Vector3(0, 0, 0));
  EXPECT_EQ(follow->target.get(), FindWithTag("Player"));
  FixedFrame();
  EXPECT_GT(CameraAt().y, 0.0f);
}

TEST_F(FollowCameraTest, SetupKeepsALiveTargetAndFindsANewOneAfterItIsDestroyed) {
  FollowCharacterAt({0, 3, 0});
  GameObject* first = follow->target.get();
  GameObject& second = world.CreateObject("Snail");
  second.tag = "Player";
  follow->setup();
  Step(3);
  EXPECT_EQ(follow->target.get(), first);

  world.Destroy(*first);
  Step();
  EXPECT_FALSE(follow->target);
  const Vector3 stopped = CameraAt();
  FixedFrame(3);
  EXPECT_EQ(CameraAt(), stopped);
  follow->setup();
  Step();
  EXPECT_EQ(follow->target.get(), &second);
}

TEST_F(FollowCameraTest, NoPlayerObjectLeavesTheCameraStill) {
  follow->isFollow = true;
  follow->setup();
  Step(5);
  EXPECT_FALSE(follow->target);
  EXPECT_EQ(CameraAt(), Vector3(0, 0, 0));
}

TEST_F(FollowCameraTest, GreenThemeRaisesSmoothingOnLaterLevels) {
  struct Case {
    int32_t level;
    float smoothing;
  };
  // The pairs 15/16 and 22/23 pin the edges: up to 15 the gain of 10 is left alone, 16 to 22 give
  // 18, and from 23 on it is 14.
  const Case cases[] = {{2, 10}, {15, 10}, {16, 18}, {22, 18}, {23, 14}, {90, 14}};
  AddCharacter({0, 1, 0});
  Step();  // the colour component collects its sprites on start
  follow->setup();
  follow->isFollow = true;
  Step();
  for (const Case& c : cases) {
    SCOPED_TRACE("level index " + std::to_string(c.level));
    follow->smoothing = 10;
    SetLevel(c.level);
    colours->SwitchColor(0);
    EXPECT_EQ(follow->smoothing, c.smoothing);
    // The approach speed follows the gain.
    cameraObject->transform().SetPosition({0, 0, 0});
    player->transform().SetPosition({0, 1, 0});
    FixedFrame();
    // The target is one unit away, so the speed, distance times gain, equals the smoothing itself.
    EXPECT_NEAR(follow->interpVelocity, c.smoothing, 1e-4);
  }
}

}  // namespace
}  // namespace tp::cameratest
