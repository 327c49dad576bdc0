// The check macro itself, forced on here whatever the build type, so that its
// report is tested in every build.
#define TP_FORCE_ASSERTS 1
#include <gtest/gtest.h>

#include "engine/Assert.h"

namespace tp {
namespace {

TEST(InvariantCheckDeathTest, SaysWhatBrokeAndWhereThenAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int slots = 1;
  EXPECT_DEATH(TP_ASSERT(slots == 2, "two slots expected"),
               "AssertTest.cpp:[0-9]+: engine invariant broken: slots == 2: two slots expected");
  int evaluated = 0;
  TP_ASSERT(++evaluated == 1, "a check that holds does nothing else");
  EXPECT_EQ(evaluated, 1) << "the condition is evaluated once";
}

}  // namespace
}  // namespace tp
