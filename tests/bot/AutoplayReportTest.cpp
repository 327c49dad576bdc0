#include <gtest/gtest.h>

#include "bot/AutoplayReport.h"

namespace tp::autoplay {
namespace {

TEST(AutoplayReport, SpeedLineGivesGameTimeOverWallTimeAndPeakMemory) {
  EXPECT_EQ(SpeedLine(3064, 1.02, 87245),
            "autoplay: 3064 s of game time in 1.0 s: 3004x real time; peak memory 85.2 MiB");
}

TEST(AutoplayReport, SpeedLineLeavesOutWhatIsNotKnown) {
  EXPECT_EQ(SpeedLine(12.4, 0, 0), "autoplay: 12 s of game time");
}

TEST(AutoplayReport, PeakMemoryIsThatOfThisProcess) {
  // A test process holds at least a few MiB and far less than a TiB.
  const long kib = PeakMemoryKiB();
  EXPECT_GT(kib, 1024);
  EXPECT_LT(kib, 1024L * 1024 * 1024);
}

}  // namespace
}  // namespace tp::autoplay
