// Placing sprite rasters in an atlas page.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "desktop/render/ShelfPacker.h"

namespace tp::desktop {
namespace {

// Checks where a ShelfPacker puts rectangles, first against exact positions in small pages and
// then by rules that must hold for many random sizes. Inserts within a case go to one packer in
// order, so each expected place depends on those before it. A result without a value means the
// rectangle was refused.
struct Insert {
  int width, height;
  std::optional<PackedRect> want;
};

// The page size and padding build a fresh packer for each case, so cases don't affect one another,
// but reordering the inserts inside one changes the expected places.
struct PackCase {
  const char* label;
  int pageWidth, pageHeight, padding;
  std::vector<Insert> inserts;
};

// In the first case x runs 2, 2 + 8 + 2 = 12, then 22. A fourth rectangle would start at 32, the
// page's edge, so it opens a row at y = 2 + 8 + 2 = 12.
TEST(ShelfPacker, PlacesRectanglesRowByRowWithPadding) {
  const std::vector<PackCase> cases = {
      {"fills a row left to right, then opens the next row below",
       32,
       32,
       2,
       {{8, 8, PackedRect{2, 2, 8, 8}},
        {8, 8, PackedRect{12, 2, 8, 8}},
        {8, 6, PackedRect{22, 2, 8, 6}},  // shorter, but more than half the row: shares it
        {8, 8, PackedRect{2, 12, 8, 8}}}},
      {"a much shorter rectangle opens its own row instead of wasting a tall one",
       64,
       64,
       2,
       {{10, 20, PackedRect{2, 2, 10, 20}}, {10, 4, PackedRect{2, 24, 10, 4}}, {10, 4, PackedRect{14, 24, 10, 4}}}},
      {"a taller rectangle does not fit an existing row",
       64,
       64,
       2,
       {{10, 8, PackedRect{2, 2, 10, 8}}, {10, 9, PackedRect{2, 12, 10, 9}}, {10, 8, PackedRect{14, 2, 10, 8}}}},
      {"without padding rectangles touch", 8, 8, 0, {{4, 4, PackedRect{0, 0, 4, 4}}, {4, 4, PackedRect{4, 0, 4, 4}}}},
      {"the padding after the last one must fit in the page too",
       20,
       20,
       2,
       {{17, 4, std::nullopt}, {16, 4, PackedRect{2, 2, 16, 4}}}},
      {"a full page takes nothing more",
       12,
       12,
       2,
       {{8, 8, PackedRect{2, 2, 8, 8}}, {2, 2, std::nullopt}, {1, 1, std::nullopt}}},
      {"larger than the page", 64, 64, 2, {{100, 10, std::nullopt}, {10, 100, std::nullopt}}},
      {"empty sizes are refused", 64, 64, 2, {{0, 10, std::nullopt}, {10, -1, std::nullopt}}},
  };
  for (const PackCase& c : cases) {
    ShelfPacker packer(c.pageWidth, c.pageHeight, c.padding);
    for (size_t i = 0; i < c.inserts.size(); ++i) {
      const Insert& in = c.inserts[i];
      EXPECT_EQ(packer.Insert(in.width, in.height), in.want) << c.label << ", insert " << i;
    }
  }
}

TEST(ShelfPacker, RandomSizesNeverOverlapOrLeaveThePage) {
  constexpr int kPage = 256, kPadding = 2;
  // The fixed seed gives the same sequence of generator values on each run.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> side(1, 80);
  ShelfPacker packer(kPage, kPage, kPadding);
  std::vector<PackedRect> placed;
  int refused = 0;
  for (int i = 0; i < 400; ++i) {
    const int w = side(random), h = side(random);
    const auto r = packer.Insert(w, h);
    if (!r) {
      ++refused;
      // A refusal doesn't end the run: a later, smaller rectangle may still fit and must obey the
      // same rules.
      continue;
    }
    EXPECT_EQ(r->width, w);
    EXPECT_EQ(r->height, h);
    EXPECT_GE(r->x, kPadding);
    EXPECT_GE(r->y, kPadding);
    EXPECT_LE(r->x + w + kPadding, kPage);
    EXPECT_LE(r->y + h + kPadding, kPage);
    // With their padding grown around them, no two rectangles meet.
    for (const PackedRect& o : placed) {
      // Two rectangles are apart if one lies wholly left, right, above or below the other with the
      // padding between them. A rectangle at x 2 with width 8 allows a right-hand neighbour from x
      // 12.
      const bool apart = r->x + w + kPadding <= o.x || o.x + o.width + kPadding <= r->x || r->y + h + kPadding <= o.y ||
                         o.y + o.height + kPadding <= r->y;
      EXPECT_TRUE(apart) << "insert " << i << " overlaps an earlier one";
    }
    placed.push_back(*r);
  }
  // Guards against passing emptily: a packer that refused nearly everything would satisfy the
  // checks in the loop.
  EXPECT_GT(placed.size(), 20u);
  EXPECT_GT(refused, 0) << "the page never filled: the test did not reach the full-page path";
}

}  // namespace
}  // namespace tp::desktop
