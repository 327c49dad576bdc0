// How the camera's quarter turn moves, played by the game's own camera
// controller: it starts from rest, gathers speed, and settles onto the
// quarter turn instead of starting and stopping dead. The clip keys sample a
// smoothstep because the engine's keys are linear.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "camera/CameraFixture.h"

namespace tp::cameratest {
namespace {

class CameraEaseTest : public CameraFixture {
 protected:
  // Frames a hundred times finer than the clip, so a tenth of it is ten frames.
  static constexpr int kFramesPerTurn = 100;
  static constexpr float kTurnSeconds = 0.35f;

  // The view's angle in (-180, 180]: the transform reports 0 to 360.
  float SignedAngle() const {
    const float a = cameraObject->transform().eulerZ();
    return a > 180 ? a - 360 : a;
  }

  // The angle after each frame of the turn that `parameter` starts, with the
  // angle before the first frame at index 0.
  std::vector<float> PlayTurn(const char* parameter) {
    std::vector<float> angles{SignedAngle()};
    cameraAnim->SetBool(parameter, true);
    for (int i = 0; i < kFramesPerTurn; ++i) {
      world.Step(static_cast<double>(kTurnSeconds) / kFramesPerTurn);
      angles.push_back(SignedAngle());
    }
    return angles;
  }
};

TEST_F(CameraEaseTest, QuarterTurnEasesInAndOutAndEndsOnTheQuarter) {
  struct Case {
    const char* parameter;
    const char* state;
    float target;  // degrees the clip ends at
  };
  const Case cases[] = {{"Right", "Rotation", -90}, {"Left", "Left", 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    cameraAnim->Play("Idle");
    Step();
    ASSERT_EQ(SignedAngle(), 0);

    const std::vector<float> a = PlayTurn(c.parameter);
    const float sign = c.target > 0 ? 1.0f : -1.0f;
    const AnimatorStateInfo info = cameraAnim->GetCurrentAnimatorStateInfo(0);
    ASSERT_TRUE(info.IsName(c.state));
    EXPECT_FLOAT_EQ(info.length, kTurnSeconds);

    // From rest at 0 with no jump, onto the quarter at the clip's end.
    EXPECT_GT(sign * a[1], 0);
    EXPECT_LT(sign * a[1], 1);
    EXPECT_NEAR(a.back(), c.target, 1e-3f);
    // Never turns back and never passes the quarter.
    for (size_t i = 1; i < a.size(); ++i) {
      EXPECT_GE(sign * (a[i] - a[i - 1]), 0) << "frame " << i;
      EXPECT_LE(sign * a[i], sign * c.target + 1e-3f) << "frame " << i;
    }

    const int tenth = kFramesPerTurn / 10;
    const auto turned = [&](int from, int to) {
      return sign * (a[static_cast<size_t>(to)] - a[static_cast<size_t>(from)]);
    };
    const float first = turned(0, tenth);
    const float middle = turned(5 * tenth - tenth / 2, 5 * tenth + tenth / 2);
    const float last = turned(kFramesPerTurn - tenth, kFramesPerTurn);
    // A linear turn would cover 9 degrees in every tenth.
    EXPECT_GT(first, 0);
    EXPECT_LT(first, middle / 3) << "first " << first << ", middle " << middle;
    EXPECT_LT(last, middle / 3) << "last " << last << ", middle " << middle;
    EXPECT_GT(middle, 9.0f);

    // Held exactly on the quarter while the bool stays set.
    Step(30);
    EXPECT_NEAR(SignedAngle(), c.target, 1e-4f);
    cameraAnim->SetBool(c.parameter, false);
    Step(30);
    EXPECT_NEAR(SignedAngle(), 0, 1e-4f);
  }
}

// The way back to the upright view, after a whole quarter turn and after one
// cut short half way (a jog: the turn back up comes a tile after the turn
// sideways): it starts from where the view is, never turns further first,
// never passes upright, and eases in and out.
TEST_F(CameraEaseTest, TheWayBackStartsWhereTheViewIsAndEasesUpright) {
  struct Case {
    const char* parameter;
    int turnFrames;  // of kFramesPerTurn: how far the turn got before the bool was cleared
  };
  const Case cases[] = {
      {"Right", kFramesPerTurn}, {"Left", kFramesPerTurn}, {"Right", kFramesPerTurn / 2}, {"Left", kFramesPerTurn / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parameter) + " after " + std::to_string(c.turnFrames) + " frames");
    cameraAnim->Play("Idle");
    Step();
    cameraAnim->SetBool(c.parameter, true);
    const double frame = static_cast<double>(kTurnSeconds) / kFramesPerTurn;
    for (int i = 0; i < c.turnFrames; ++i) world.Step(frame);
    const float start = SignedAngle();
    ASSERT_GT(std::abs(start), 30.0f);
    cameraAnim->SetBool(c.parameter, false);
    std::vector<float> a{start};
    for (int i = 0; i < kFramesPerTurn + 10; ++i) {
      world.Step(frame);
      a.push_back(SignedAngle());
    }
    const float sign = start > 0 ? 1.0f : -1.0f;
    for (size_t i = 1; i < a.size(); ++i) {
      EXPECT_LE(sign * (a[i] - a[i - 1]), 1e-4f) << "turns further at frame " << i;
      EXPECT_GE(sign * a[i], -1e-4f) << "passes upright at frame " << i;
    }
    EXPECT_NEAR(a.back(), 0, 1e-4f);
    // Eased: the first and last tenth of the way back move far less than the middle tenth.
    const int tenth = kFramesPerTurn / 10;
    const auto moved = [&](int from, int to) {
      return std::abs(a[static_cast<size_t>(to)] - a[static_cast<size_t>(from)]);
    };
    const float middle = moved(5 * tenth - tenth / 2, 5 * tenth + tenth / 2);
    EXPECT_LT(moved(1, 1 + tenth), middle / 3);
    EXPECT_LT(moved(kFramesPerTurn - tenth, kFramesPerTurn), middle / 3);
  }
}

}  // namespace
}  // namespace tp::cameratest
