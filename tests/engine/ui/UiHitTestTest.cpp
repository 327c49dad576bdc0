#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/UiHitTest.h"

namespace tp {
namespace {

// Four boxes: A and B overlap on one canvas (B drawn later); C covers the
// screen on a canvas sorted below; D sits on a later canvas of A's order.
const std::vector<UiHitBox> kBoxes = {
    {{0, 0, 100, 100}, 0, 0, 0, {}},    // A
    {{50, 50, 100, 100}, 0, 0, 1, {}},  // B
    {{0, 0, 720, 1280}, -1, 1, 0, {}},  // C
    {{80, 80, 10, 10}, 0, 2, 0, {}},    // D
    {{300, 300, 0, 0}, 9, 3, 0, {}},    // E: no area
};

struct HitCase {
  const char* label;
  Vector2 point;
  int want;
};

TEST(UiHitTest, TheTopmostBoxUnderThePointWins) {
  const std::vector<HitCase> cases = {
      {"only A and the low canvas: A", {10, 10}, 0},
      {"A and B overlap: the later B", {60, 60}, 1},
      {"a later canvas of the same order beats draw order", {85, 85}, 3},
      {"only the low canvas", {500, 500}, 2},
      {"lower-left corner belongs to the box", {0, 0}, 0},
      {"right edge does not belong to A", {100, 10}, 2},
      {"top edge does not belong to A", {10, 100}, 2},
      {"a box with no area holds no point", {300, 300}, 2},
      {"off the screen: nothing", {-1, -1}, -1},
  };
  for (const HitCase& c : cases) EXPECT_EQ(UiHitTest::Topmost(kBoxes, c.point), c.want) << c.label;
  EXPECT_EQ(UiHitTest::Topmost({}, {10, 10}), -1);
}

TEST(UiHitTest, SortingOrderComesBeforeCanvasAndDrawOrder) {
  const UiHitBox low{{}, 0, 5, 99, {}}, high{{}, 1, 0, 0, {}};
  EXPECT_TRUE(UiHitTest::IsAbove(high, low));
  EXPECT_FALSE(UiHitTest::IsAbove(low, high));
  const UiHitBox early{{}, 0, 0, 7, {}}, later{{}, 0, 1, 0, {}};
  EXPECT_TRUE(UiHitTest::IsAbove(later, early));
  EXPECT_FALSE(UiHitTest::IsAbove(early, early));
}

}  // namespace
}  // namespace tp
