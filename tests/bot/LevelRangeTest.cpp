// `--levels A-B`: what reads as a range and what is refused.
#include <gtest/gtest.h>

#include "app/Autoplay.h"

namespace tp {
namespace {

// The table fixes the limits at 1 and 145: "1-145" is read while "0-5" and "1-146" are refused. A
// lone number such as "30" gives both ends.
TEST(LevelRange, ReadsARangeOrASingleLevelAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    int first, last;
  };
  const Case cases[] = {
      {"1-145", true, 1, 145}, {"30", true, 30, 30}, {"7-7", true, 7, 7},    {"2-3", true, 2, 3},
      {"3-2", false, 0, 0},    {"0-5", false, 0, 0}, {"1-146", false, 0, 0}, {"", false, 0, 0},
      {"-", false, 0, 0},      {"1-", false, 0, 0},  {"-5", false, 0, 0},    {"1-2-3", false, 0, 0},
      {" 1-2", false, 0, 0},   {"a-b", false, 0, 0}, {"+1-2", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No accepted case yields 99, so a refused text that still wrote to the range would show.
    AutoplayRange range{99, 99};
    const std::string err = ParseLevelRange(c.text, range);
    EXPECT_EQ(err.empty(), c.ok) << err;
    if (c.ok) {
      EXPECT_EQ(range.first, c.first);
      EXPECT_EQ(range.last, c.last);
    } else {
      // An empty text is found in any string, so for that case only the error check above has
      // force.
      EXPECT_NE(err.find(c.text), std::string::npos);
      EXPECT_EQ(range.first, 99);  // untouched
    }
  }
}

}  // namespace
}  // namespace tp
