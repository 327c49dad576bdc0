#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "camera/CameraFixture.h"

namespace tp::cameratest {
namespace {

class RotationCameraTest : public CameraFixture {
 protected:
  RotationCameraTest() {
    AddCharacter();
    Step();
  }
  bool Left() const { return cameraAnim->GetBool("Left"); }
  bool Right() const { return cameraAnim->GetBool("Right"); }
  std::string CameraState() const { return cameraAnim->GetCurrentAnimatorStateInfo(0).name; }
  float CameraAngle() const { return cameraObject->transform().eulerZ(); }
  // Degrees from `expected`, the short way round.
  float AngleOff(float expected) const {
    float d = std::fmod(std::fabs(CameraAngle() - expected), 360.0f);
    return d > 180 ? 360 - d : d;
  }
};

TEST_F(RotationCameraTest, TapInModeZeroOnlyEndsTheThemeZooms) {
  rotation->state = 0;
  colours->zoomIn = true;
  colours->transition = true;
  CastTouches(&Tile(270));
  Tap();
  EXPECT_FALSE(colours->zoomIn);
  EXPECT_FALSE(colours->transition);
  EXPECT_FALSE(rotation->rayShoot);
  EXPECT_FALSE(rotation->rayShootNguoc);
  EXPECT_FALSE(rotation->right || rotation->left || rotation->mid);
  EXPECT_FALSE(rotation->isZoomin || rotation->isZoomOut);
  Step(3);
  EXPECT_FALSE(Left() || Right());
}

// A tap at a right-hand arrow, then, without another tap, the cast reaches a
// left-hand arrow.
TEST_F(RotationCameraTest, DriversFollowTheTilesTheCastReachesAfterOneTap) {
  struct Case {
    int32_t mode;
    bool leftAt270, rightAt270;
    bool leftAt90, rightAt90;
  };
  const Case cases[] = {
      // Forward turns: only the right-hand arrow was tapped.
      {1, false, true, false, true},
      // Reverse turns remember the right-hand arrow as left-hand too, and
      // turn the wrong way at both.
      {2, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    cameraAnim->SetBool("Left", false);
    cameraAnim->SetBool("Right", false);
    rotation->rayShoot = rotation->rayShootNguoc = false;
    rotation->state = c.mode;
    CastTouches(&Tile(270));
    Tap();
    EXPECT_EQ(rotation->rayShoot, c.mode == 1);
    EXPECT_EQ(rotation->rayShootNguoc, c.mode == 2);
    EXPECT_TRUE(rotation->right);
    EXPECT_EQ(rotation->left, c.mode == 2);
    EXPECT_FALSE(rotation->mid);
    Step();
    EXPECT_EQ(Left(), c.leftAt270);
    EXPECT_EQ(Right(), c.rightAt270);
    CastTouches(&Tile(90));
    Step();
    EXPECT_EQ(Left(), c.leftAt90);
    EXPECT_EQ(Right(), c.rightAt90);
  }
}

TEST_F(RotationCameraTest, ForwardTurnTurnsTheViewAndTheUpArrowTurnsItBack) {
  rotation->state = 1;
  BoxCollider2D& rightArrow = Tile(270);
  CastTouches(&rightArrow);
  Tap();
  Step(40);
  EXPECT_EQ(CameraState(), "Rotation");
  // The character runs +x now; the view turns so that it still runs up the screen.
  EXPECT_LT(AngleOff(270), 0.01f);

  CastTouches(&Tile(0));
  Step(10);  // no tap yet: the up arrow was not classified
  EXPECT_EQ(CameraState(), "Rotation");
  Tap();
  EXPECT_TRUE(rotation->mid);
  Step();
  EXPECT_FALSE(Right());
  Step(40);
  EXPECT_EQ(CameraState(), "Idle");
  EXPECT_LT(AngleOff(0), 0.01f);
}

TEST_F(RotationCameraTest, ReverseTurnAtARightHandArrowTurnsTheViewTheOtherWay) {
  rotation->state = 2;
  CastTouches(&Tile(270));
  Tap();
  Step(40);
  EXPECT_EQ(CameraState(), "Left");
  EXPECT_LT(AngleOff(90), 0.01f);
}

TEST_F(RotationCameraTest, TapsThatFindNoArrowChangeNoFlag) {
  struct Case {
    const char* what;
    std::optional<float> tile;  // none: the cast touches nothing
  };
  const Case cases[] = {
      {"no hit", std::nullopt}, {"269.99 degrees", 269.99f}, {"180 degrees", 180.0f}, {"90.01 degrees", 90.01f}};
  for (int32_t mode : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", mode " + std::to_string(mode));
      rotation->state = mode;
      rotation->right = false;
      rotation->left = true;
      rotation->mid = true;
      CastTouches(c.tile ? &Tile(*c.tile) : nullptr);
      Tap();
      EXPECT_FALSE(rotation->right);
      EXPECT_TRUE(rotation->left);
      EXPECT_TRUE(rotation->mid);
      Step(2);
      EXPECT_FALSE(Left() || Right());
    }
  }
}

TEST_F(RotationCameraTest, TapZoomToggleDependsOnTheSizeAtTheTap) {
  struct Case {
    float size;
    bool zoomIn, zoomOut;
  };
  // clang-format off
  const Case cases[] = {
      {18, true, false},   // the whole map
      {6, true, false},    // the purple theme's size
      {4.2f, true, false},
      {4.1f, false, true},  // 4.1f reads as a hair below 4.1
      {3.5f, false, true},
      {3.3f, false, true},
      {3.0f, false, false},  // below 3.1 nothing changes
      {3.09f, false, false},
  };
  // clang-format on
  rotation->state = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    rotation->isZoomin = rotation->isZoomOut = false;
    camera->orthographicSize = c.size;
    Tap();
    EXPECT_EQ(rotation->isZoomin, c.zoomIn);
    EXPECT_EQ(rotation->isZoomOut, c.zoomOut);
    EXPECT_EQ(camera->orthographicSize, c.size);  // the zoom starts next frame
  }
}

TEST_F(RotationCameraTest, TapZoomBlendsTowardItsSizeEveryFrame) {
  rotation->state = 3;
  camera->orthographicSize = 18;
  Tap();
  Step();
  const float dt = static_cast<float>(kFrame);
  EXPECT_NEAR(camera->orthographicSize, 18 + (3.3f - 18) * 5 * dt, 1e-4);
  Step(300);
  EXPECT_NEAR(camera->orthographicSize, 3.3f, 1e-3);
  EXPECT_EQ(rotation->zoom1, 3.3f);
  // The next tap zooms back out.
  Tap();
  EXPECT_TRUE(rotation->isZoomOut);
  Step(300);
  EXPECT_NEAR(camera->orthographicSize, 4.2f, 1e-3);
}

TEST_F(RotationCameraTest, BothDriversRunInTheSameFrame) {
  rotation->rayShoot = true;
  rotation->rayShootNguoc = true;
  rotation->right = true;
  CastTouches(&Tile(270));
  Step();
  // Reverse driver: "Left" at a right-hand arrow; forward driver: "Right".
  EXPECT_TRUE(Left());
  EXPECT_TRUE(Right());
}

TEST_F(RotationCameraTest, WithoutACharacterDriversAndTapsDoNothing) {
  world.Destroy(player->gameObject());
  Step();
  ASSERT_FALSE(PlayerController::_instance);
  rotation->state = 1;
  rotation->right = true;
  rotation->rayShoot = rotation->rayShootNguoc = true;
  Tap();
  Step(2);
  EXPECT_FALSE(Left() || Right());
  EXPECT_FALSE(rotation->mid);
}

// The camera animator as data: a bool turns the view a quarter turn while
// it is set, and the view comes back once it is cleared.
TEST_F(RotationCameraTest, CameraAnimatorTurnsAQuarterWhileABoolIsSet) {
  struct Case {
    const char* parameter;
    const char* state;
    float angle;
  };
  const Case cases[] = {{"Right", "Rotation", 270}, {"Left", "Left", 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    cameraAnim->SetBool(c.parameter, true);
    Step();
    EXPECT_EQ(CameraState(), c.state);
    Step(30);
    EXPECT_LT(AngleOff(c.angle), 0.01f);
    cameraAnim->SetBool(c.parameter, false);
    Step();
    EXPECT_EQ(CameraState(), "Idle");
    Step(30);
    EXPECT_LT(AngleOff(0), 0.01f);
  }
}

}  // namespace
}  // namespace tp::cameratest
