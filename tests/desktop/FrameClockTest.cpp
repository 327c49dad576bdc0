// How far each window frame moves the game.
#include <gtest/gtest.h>

#include <vector>

#include "desktop/FrameClock.h"

namespace tp::desktop {
namespace {

TEST(FrameClock, StepsTheRealTimeBetweenFramesClampedToATenthOfASecond) {
  struct Case {
    const char* label;
    std::vector<double> ticks;  // frame start times
    std::vector<double> steps;  // what each frame steps
  } cases[] = {
      {"the first frame steps one nominal frame", {5.0}, {1.0 / 60}},
      {"steady frames", {5.0, 5.016, 5.033}, {1.0 / 60, 0.016, 0.017}},
      {"a stall is clamped", {1.0, 1.5, 1.51}, {1.0 / 60, 0.1, 0.01}},
      {"a clock that goes back steps nothing", {2.0, 1.9, 1.95}, {1.0 / 60, 0, 0.05}},
  };
  for (const Case& c : cases) {
    FrameClock clock;
    for (size_t i = 0; i < c.ticks.size(); ++i)
      EXPECT_NEAR(clock.Tick(c.ticks[i]), c.steps[i], 1e-9) << c.label << " #" << i;
  }
}

TEST(FrameClock, TimeWhileHeldDoesNotReachTheGame) {
  FrameClock clock;
  clock.Resume(10.0);
  EXPECT_NEAR(clock.Tick(10.02), 0.02, 1e-9);
  // Minimised from 10.02 to 70: the first frame back measures from the resume.
  clock.Resume(70.0);
  EXPECT_NEAR(clock.Tick(70.016), 0.016, 1e-9);
}

TEST(FrameClock, AFixedStepIgnoresRealTime) {
  FrameClock clock(1.0 / 60);
  clock.Resume(0);
  for (double now : {0.0, 0.001, 3.0, 2.0}) EXPECT_DOUBLE_EQ(clock.Tick(now), 1.0 / 60) << now;
}

}  // namespace
}  // namespace tp::desktop
