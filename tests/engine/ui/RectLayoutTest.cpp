/*
 * Checks the layout arithmetic by comparing rectangles in screen pixels with numbers worked out by
 * hand. The path is the same throughout: CanvasSpace turns a screen size, a reference size and a
 * match value into a root space, ChildSpace derives a child's space from its parent's, and
 * ToScreen gives the final rectangle. The origin is the bottom-left corner and y grows upwards.
 * The tests are tables of labelled cases, and the label appears in a failure to show which row
 * broke.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/RectLayout.h"

namespace tp {
namespace {

// Float arithmetic through several scales is not exact, so rectangles may differ by a thousandth
// of a pixel.
constexpr float kTol = 1e-3f;

void ExpectRect(const ScreenRect& got, const ScreenRect& want, const std::string& label) {
  EXPECT_NEAR(got.x, want.x, kTol) << label;
  EXPECT_NEAR(got.y, want.y, kTol) << label;
  EXPECT_NEAR(got.width, want.width, kTol) << label;
  EXPECT_NEAR(got.height, want.height, kTol) << label;
}

// match runs from 0, where the width alone decides the scale, to 1, where the height alone does.
struct ScaleCase {
  const char* label;
  Vector2 screen;
  Vector2 reference;
  float match;
  float factor;
};

TEST(RectLayout, CanvasScaleBlendsWidthAndHeightOnALogScale) {
  const float root2 = std::sqrt(2.0f);
  // The two ratios are blended as logarithms. For 1440 by 1280 they are 2 and 1, and half way
  // gives the square root of 2, about 1.414, where a plain average would give 1.5. The square
  // screen has 1 and 0.5625, whose blend is 0.75. A zero size has no usable ratio and gives the
  // factor 1.
  const std::vector<ScaleCase> cases = {
      {"reference size", {720, 1280}, {720, 1280}, 0.5f, 1},
      {"twice the reference", {1440, 2560}, {720, 1280}, 0.5f, 2},
      {"1080p portrait", {1080, 1920}, {720, 1280}, 0.3f, 1.5f},
      {"wide, match width", {1440, 1280}, {720, 1280}, 0, 2},
      {"wide, match height", {1440, 1280}, {720, 1280}, 1, 1},
      {"wide, half way", {1440, 1280}, {720, 1280}, 0.5f, root2},
      {"square screen", {720, 720}, {720, 1280}, 0.5f, 0.75f},
      {"match above 1 counts as 1", {1440, 1280}, {720, 1280}, 3, 1},
      {"match below 0 counts as 0", {1440, 1280}, {720, 1280}, -1, 2},
      {"zero-width screen", {0, 1280}, {720, 1280}, 0.5f, 1},
      {"zero reference", {720, 1280}, {0, 0}, 0.5f, 1},
  };
  for (const ScaleCase& c : cases)
    EXPECT_NEAR(RectLayout::CanvasScaleFactor(c.screen, c.reference, c.match), c.factor, 1e-4f) << c.label;
}

TEST(RectLayout, CanvasCoversTheScreenInReferenceUnits) {
  // Both ratios are 1.5, so 1080 by 1920 pixels divided by 1.5 gives back exactly the reference
  // size.
  const UiSpace s = RectLayout::CanvasSpace({1080, 1920}, {720, 1280}, 0.5f);
  EXPECT_NEAR(s.rectSize.x, 720, kTol);
  EXPECT_NEAR(s.rectSize.y, 1280, kTol);
  ExpectRect(RectLayout::ToScreen(s), {0, 0, 1080, 1920}, "canvas");
  // A screen of another shape keeps the full screen, with more reference units along the longer side.
  const UiSpace wide = RectLayout::CanvasSpace({1440, 1280}, {720, 1280}, 0.5f);
  ExpectRect(RectLayout::ToScreen(wide), {0, 0, 1440, 1280}, "wide canvas");
  // The factor is the square root of 2, so the canvas is about 1018 units wide, not the 720 of the
  // reference.
  EXPECT_NEAR(wide.rectSize.x, 1440 / std::sqrt(2.0f), kTol);
}

// The child is described in canvas units, while want is in screen pixels.
struct PlaceCase {
  const char* label;
  Vector2 screen;
  RectParams child;
  ScreenRect want;
};

// With both anchors at the same point the parent adds nothing to the size, so size is the child's
// real width and height. position is then the offset of the pivot from that point.
RectParams Fixed(Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size, Vector2 scale = {1, 1}) {
  return {anchor, anchor, pivot, position, size, scale};
}

TEST(RectLayout, PlacesAChildByAnchorsPivotPositionAndSize) {
  const Vector2 ref{720, 1280};
  const float r2 = std::sqrt(2.0f);
  // In the first case the anchor is (360, 640) and the position lowers the pivot to (360, 440).
  // Half of 200 by 100 is taken off, which gives the corner (260, 390). When stretched, the size
  // is added to the span between the anchors: 720 - 40 = 680 wide. A scale of -1 flips the child
  // to the left of its pivot at 360, so it covers 260 to 360 and the width stays positive.
  const std::vector<PlaceCase> cases = {
      {"centred, below the middle",
       ref,
       Fixed({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {200, 100}),
       {260, 390, 200, 100}},
      {"bottom-left corner", ref, Fixed({0, 0}, {0, 0}, {10, 20}, {100, 50}), {10, 20, 100, 50}},
      {"top-right corner, inset", ref, Fixed({1, 1}, {1, 1}, {-10, -10}, {100, 50}), {610, 1220, 100, 50}},
      {"pivot at the corner of a centred anchor",
       ref,
       Fixed({0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}),
       {360, 640, 100, 100}},
      {"stretched with margins", ref, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}, {1, 1}}, {20, 30, 680, 1220}},
      {"top band", ref, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 300}, {1, 1}}, {0, 980, 720, 300}},
      {"stretched, moved by the pivot offset",
       ref,
       {{0, 0}, {1, 0}, {0, 0}, {15, 5}, {-30, 40}, {1, 1}},
       {15, 5, 690, 40}},
      {"canvas at twice the reference",
       {1440, 2560},
       Fixed({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {200, 100}),
       {520, 780, 400, 200}},
      {"wide screen scales by root 2 from the corner",
       {1440, 1280},
       Fixed({0, 0}, {0, 0}, {10, 10}, {100, 100}),
       {10 * r2, 10 * r2, 100 * r2, 100 * r2}},
      {"local scale grows about the pivot",
       ref,
       Fixed({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {2, 2}),
       {260, 540, 200, 200}},
      {"local scale about a corner pivot",
       ref,
       Fixed({0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {2, 0.5f}),
       {360, 640, 200, 50}},
      {"mirrored keeps a positive width",
       ref,
       Fixed({0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {-1, 1}),
       {260, 640, 100, 100}},
  };
  for (const PlaceCase& c : cases) {
    const UiSpace canvas = RectLayout::CanvasSpace(c.screen, ref, 0.5f);
    ExpectRect(RectLayout::ToScreen(RectLayout::ChildSpace(canvas, c.child)), c.want, c.label);
  }
}

struct ChainCase {
  const char* label;
  Vector2 screen;
  std::vector<RectParams> chain;  // from the canvas's child down
  ScreenRect want;
};

TEST(RectLayout, ChildrenLayOutInTheirParentsRectangleAndScale) {
  const Vector2 ref{720, 1280};
  // Spans the full width with its top edge on the canvas's top: 300 high, so it starts at y = 1280
  // - 300 = 980.
  const RectParams topBand{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 300}, {1, 1}};
  const RectParams content{{0, 1}, {0, 1}, {0, 1}, {0, 0}, {1440, 300}, {1, 1}};
  // Anchored to the middle of the parent's left edge. In the band that is y = 980 + 150, less half
  // its height of 100, which gives 1080. The x of 20 is the distance from the left edge.
  const RectParams item{{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {100, 100}, {1, 1}};
  // The content moved 300 to the left. The item lands at 20 - 300 = -280, because layout does not
  // clip or clamp to the screen.
  const RectParams scrolled{{0, 1}, {0, 1}, {0, 1}, {-300, 0}, {1440, 300}, {1, 1}};
  // In the scaled case the parent of 200 by 200 is doubled about its centre and starts at (160,
  // 440). The child's offset of 10 becomes 20 and its size of 20 becomes 40, hence (180, 460) and
  // 40 by 40.
  const std::vector<ChainCase> cases = {
      {"item in a list's content", ref, {topBand, RectParams::Stretch(), content, item}, {20, 1080, 100, 100}},
      {"content scrolled left", ref, {topBand, RectParams::Stretch(), scrolled, item}, {-280, 1080, 100, 100}},
      {"same list on a double-size screen",
       {1440, 2560},
       {topBand, RectParams::Stretch(), content, item},
       {40, 2160, 200, 200}},
      {"a scaled parent scales the child's offsets too",
       ref,
       {Fixed({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}, {2, 2}), Fixed({0, 0}, {0, 0}, {10, 10}, {20, 20})},
       {180, 460, 40, 40}},
      {"stretch child of a fixed parent",
       ref,
       {Fixed({0, 0}, {0, 0}, {100, 100}, {300, 200}), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {1, 1}}},
       {110, 110, 280, 180}},
  };
  for (const ChainCase& c : cases) {
    UiSpace space = RectLayout::CanvasSpace(c.screen, ref, 0.5f);
    // Each space becomes the parent of the next one, so the order of the chain matters: it must
    // run from the canvas's child downwards.
    for (const RectParams& p : c.chain) space = RectLayout::ChildSpace(space, p);
    ExpectRect(RectLayout::ToScreen(space), c.want, c.label);
  }
}

}  // namespace
}  // namespace tp
