/*
 * Gives typed level numbers to CheckLevelNumber and checks both of its answers: an empty message
 * with the number filled in, or a message naming the reason with the number left untouched. Each
 * text runs as a test of its own on the flow fixture, because a number is accepted only if its
 * level file exists.
 */
#include <gtest/gtest.h>

#include "flow/FlowFixture.h"
#include "flow/LevelButtonPress.h"

namespace tp {
namespace {

struct NumberCase {
  const char* text;
  int number;          // 0: refused
  const char* reason;  // part of the message when refused
};

// Quotes the text in gtest's output, so that an empty text or a leading space can be seen.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

class LevelNumbers : public flowtest::FlowFixture, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(LevelNumbers, AcceptsOnlyPlayableLevelsWithAFile) {
  const NumberCase& c = GetParam();
  // No valid level, so a refused text that still wrote a number would show.
  int number = -7;
  const std::string err = CheckLevelNumber(c.text, number);
  if (c.number > 0) {
    EXPECT_EQ(err, "");
    EXPECT_EQ(number, c.number);
  } else {
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    EXPECT_EQ(number, -7) << "a refused text leaves the number alone";
  }
}

// 0 and 146 lie just outside the range 1 to 145. 99999999999 does not fit an int and gets the
// whole-number message, and 2 is in range but has no file.
INSTANTIATE_TEST_SUITE_P(Texts, LevelNumbers,
                         ::testing::Values(NumberCase{"1", 1, ""}, NumberCase{"3", 3, ""},
                                           NumberCase{"0", 0, "there is no level 0: levels go from 1 to 145"},
                                           NumberCase{"-1", 0, "there is no level -1"},
                                           NumberCase{"146", 0, "there is no level 146"},
                                           NumberCase{"abc", 0, "whole number from 1 to 145, found \"abc\""},
                                           NumberCase{"", 0, "whole number"}, NumberCase{"1.5", 0, "found \"1.5\""},
                                           NumberCase{"3x", 0, "found \"3x\""}, NumberCase{" 3", 0, "found \" 3\""},
                                           NumberCase{"99999999999", 0, "whole number"},
                                           NumberCase{"2", 0, "level 2 has no level file Levels/Level1/Level2"}));

}  // namespace
}  // namespace tp
