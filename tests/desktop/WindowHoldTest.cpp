// When the window loop holds the game: minimised, hidden, or between a
// reported focus loss and the next focus gain; never in a run with a frame
// count, and never merely because no focus was ever given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/DesktopApp.h"

namespace tp::desktop {
namespace {

TEST(WindowHold, HoldsFromAFocusLossToTheNextGainAndWhileMinimised) {
  // Each step: a window event ('L' focus lost, 'G' focus gained, '-' none)
  // and whether the window is minimised or hidden, then whether it holds.
  struct Step {
    char focus;
    bool minimised;
    bool holds;
  };
  struct Case {
    const char* label;
    bool fixedFrameCount;
    std::vector<Step> steps;
  } cases[] = {
      {"never given the focus (no window manager): plays", false, {{'-', false, false}, {'-', false, false}}},
      {"given the focus at start: plays", false, {{'G', false, false}, {'-', false, false}}},
      {"focus lost, then back",
       false,
       {{'G', false, false}, {'L', false, true}, {'-', false, true}, {'G', false, false}}},
      {"a gain without a loss before it changes nothing", false, {{'G', false, false}, {'G', false, false}}},
      {"two losses need only one gain", false, {{'L', false, true}, {'L', false, true}, {'G', false, false}}},
      {"minimised without a focus event", false, {{'-', true, true}, {'-', false, false}}},
      {"minimised (focus lost with it), restored but still unfocused",
       false,
       {{'L', true, true}, {'-', false, true}, {'G', false, false}}},
      {"focus back while still minimised", false, {{'L', true, true}, {'G', true, true}, {'-', false, false}}},
      {"a run with a frame count never holds", true, {{'L', false, false}, {'-', true, false}, {'G', false, false}}},
  };
  for (const Case& c : cases) {
    WindowHold hold(c.fixedFrameCount);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      if (s.focus == 'L') hold.FocusLost();
      if (s.focus == 'G') hold.FocusGained();
      EXPECT_EQ(hold.Holds(s.minimised), s.holds) << c.label << ", step " << i;
    }
  }
}

}  // namespace
}  // namespace tp::desktop
