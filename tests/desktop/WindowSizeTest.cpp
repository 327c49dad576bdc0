// The window size a --size (or the default) becomes: raised to the smallest
// window, fitted to the display's usable area in the game's 9:16, and the
// reason given whenever it is not the size asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "desktop/DesktopApp.h"

namespace tp::desktop {
namespace {

TEST(ChooseWindowSize, KeepsWhatFitsAndSaysWhyOtherwise) {
  const WindowSize unknown{0, 0};  // the display's usable area could not be read
  struct Case {
    WindowSize asked, usable, chosen;
    const char* why;
  } cases[] = {
      {{450, 800}, {1920, 1050}, {450, 800}, ""},
      {{450, 800}, unknown, {450, 800}, ""},
      {{1920, 1050}, {1920, 1050}, {1920, 1050}, ""},  // exactly the area: any shape is the user's to choose
      {{1, 1}, {1920, 1050}, {90, 160}, "is below the smallest window 90x160"},
      {{1, 1000}, {1920, 1050}, {90, 1000}, "is below the smallest window 90x160"},
      {{89, 160}, unknown, {90, 160}, "is below the smallest window 90x160"},
      {{2000, 3000}, {1920, 1050}, {590, 1050}, "does not fit the usable display area 1920x1050"},
      {{2000, 3000}, {720, 1280}, {720, 1280}, "does not fit the usable display area 720x1280"},
      {{16384, 16384}, unknown, {16384, 16384}, ""},
      // Too wide: the asked height is kept, the width follows the game's shape.
      {{3000, 800}, {1920, 1050}, {450, 800}, "does not fit the usable display area 1920x1050"},
      {{450, 800}, {1366, 705}, {396, 705}, "does not fit the usable display area 1366x705"},
      // A display smaller than the smallest window: the smallest window.
      {{450, 800}, {80, 100}, {90, 160}, "does not fit the usable display area 80x100"},
  };
  for (const Case& c : cases) {
    const WindowSizeChoice got = ChooseWindowSize(c.asked, c.usable);
    const std::string label = std::to_string(c.asked.width) + "x" + std::to_string(c.asked.height) + " in " +
                              std::to_string(c.usable.width) + "x" + std::to_string(c.usable.height);
    EXPECT_EQ(got.size, c.chosen) << label << ": " << got.size.width << "x" << got.size.height;
    EXPECT_EQ(got.why, c.why) << label;
    // A window fitted to the display is the game's shape, to a pixel.
    if (got.why.find("does not fit") != std::string::npos && got.size != WindowSize{90, 160}) {
      EXPECT_LE(std::abs(got.size.width * 16 - got.size.height * 9), 16) << label;
    }
  }
}

}  // namespace
}  // namespace tp::desktop
