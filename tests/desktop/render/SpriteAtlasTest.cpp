// Sprites from SVG files into atlas pages: raster sizes, placeholders, pages.
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "desktop/render/SpriteAtlas.h"
#include "support/LogCapture.h"

namespace tp::desktop {
namespace {

using rendertest::Offscreen;
using rendertest::SolidSvg;
using rendertest::SpriteFolder;

// Checks how sprites get from SVG files into atlas textures: the raster size chosen, when a sprite
// is rasterised again, what stands in for one that can't be read, and when a new page opens. Tests
// write their files into a temporary folder, build an atlas over it, call Acquire() for a sprite
// and then Sharpen() with its displayed size. The sprite is returned by reference and updated in
// place, so its fields are read again after each call.
TEST(SpriteAtlas, RasterSizeIsAPowerOfTwoThatCoversTheDisplayedSize) {
  struct Case {
    const char* label;
    float aspect, width, height;
    int want;
  };
  const std::vector<Case> cases = {
      {"tiny sprites still get the smallest raster", 1, 3, 3, 64},
      {"exactly a bucket", 1, 64, 64, 64},
      {"just over a bucket", 1, 65, 10, 128},
      {"the height decides for a square", 1, 10, 200, 256},
      {"a wide sprite shown at its proportions", 2, 300, 150, 512},
      {"a wide sprite squashed tall needs more raster", 2, 100, 100, 256},  // its raster height is side / 2
      {"a tall sprite stretched wide", 0.25f, 100, 100, 512},
      {"capped", 1, 5000, 5000, 512},
      {"mirrored sizes count as positive", 1, -100, -100, 128},
      {"a broken aspect counts as square", 0, 100, 100, 128},
  };
  // The side is that of the raster's longer edge. At aspect 2 the raster is side / 2 high, so
  // showing it 100 high needs a side of 200, rounded up to 256. At aspect 0.25 it is side / 4
  // wide, so 100 wide needs 400, rounded up to 512.
  for (const Case& c : cases) EXPECT_EQ(SpriteAtlas::RasterSideFor(c.aspect, c.width, c.height), c.want) << c.label;
}

// Each test makes its atlas as a local variable, so the atlas is destroyed before the renderer and
// the folder held here.
class SpriteAtlasTest : public ::testing::Test {
 public:
  Offscreen screen{64, 64};
  SpriteFolder folder;
};

TEST_F(SpriteAtlasTest, ReadsASpriteOnceAndKeepsItsProportions) {
  folder.Add("RenderTest/Wide", SolidSvg("#00ff00", 200, 100));
  SpriteAtlas atlas(screen.renderer, folder.root());
  AtlasSprite& wide = atlas.Acquire("RenderTest/Wide");
  EXPECT_FALSE(wide.placeholder);
  EXPECT_NEAR(wide.aspect, 2, 0.05f);
  // Acquire() doesn't know the displayed size, so the first raster has the smallest side; growing
  // it is left to Sharpen().
  EXPECT_EQ(wide.rasterSide, SpriteAtlas::kMinRasterSide);
  EXPECT_NE(wide.texture, nullptr);
  EXPECT_LT(wide.u0, wide.u1);
  EXPECT_LT(wide.v0, wide.v1);
  // The same address, with the count still 1, shows that the second request found the existing
  // entry and read nothing again.
  EXPECT_EQ(&atlas.Acquire("RenderTest/Wide"), &wide);
  EXPECT_EQ(atlas.rasterisations(), 1);
}

TEST_F(SpriteAtlasTest, RasterisesAgainOnlyWhenTheNeededSizeGrowsABucket) {
  folder.Add("RenderTest/Square", SolidSvg("#ff0000"));
  SpriteAtlas atlas(screen.renderer, folder.root());
  AtlasSprite& s = atlas.Acquire("RenderTest/Square");
  struct Step {
    float displayed;
    int wantSide;
    int wantRasterisations;
  };
  const std::vector<Step> steps = {
      {40, 64, 1},     // the first raster covers it
      {100, 128, 2},   // zooming in
      {120, 128, 2},   // same bucket
      {30, 128, 2},    // zooming out keeps the larger raster
      {300, 512, 3},   // a jump goes straight to the bucket needed
      {2000, 512, 3},  // capped: nothing more to do
  };
  // The steps share one sprite, so their order matters: 30 expects 128 only because 100 came
  // earlier, and 2000 expects no new raster because 300 already reached the cap of 512.
  for (const Step& step : steps) {
    atlas.Sharpen(s, step.displayed, step.displayed);
    EXPECT_EQ(s.rasterSide, step.wantSide) << "shown at " << step.displayed;
    EXPECT_EQ(atlas.rasterisations(), step.wantRasterisations) << "shown at " << step.displayed;
  }
}

TEST_F(SpriteAtlasTest, AMissingOrBrokenSpriteIsAPlaceholderLoggedOnce) {
  folder.Add("RenderTest/Broken", "this is not an svg");
  folder.Add("RenderTest/Empty", "");
  folder.Add("../RenderTest/Escape", SolidSvg("#ff0000"));  // a real file, outside the sprite folder
  struct Case {
    const char* name;
    const char* logged;  // what the one log line says
  };
  const std::vector<Case> cases = {
      {"RenderTest/Nowhere", "no file Sprites/RenderTest/Nowhere.svg"},
      {"RenderTest/Broken", "does not read as an SVG image"},
      {"RenderTest/Empty", "does not read as an SVG image"},
      {"../RenderTest/Escape", "leaves the sprite folder"},
      {"/etc/passwd", "leaves the sprite folder"},
      {"RenderTest\\Back", "leaves the sprite folder"},
  };
  SpriteAtlas atlas(screen.renderer, folder.root());
  for (const Case& c : cases) {
    // A new capture for each name, while the atlas is shared, so the lines counted below come from
    // this name's three frames.
    test::LogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
      AtlasSprite& s = atlas.Acquire(c.name);
      EXPECT_TRUE(s.placeholder) << c.name;
      EXPECT_NE(s.texture, nullptr) << c.name << ": a placeholder is still drawn";
      EXPECT_FLOAT_EQ(s.aspect, 1) << c.name;
      atlas.Sharpen(s, 500, 500);  // nothing to rasterise; must not try
    }
    const auto lines = log.Matching(c.name);
    // Fatal on purpose, since lines[0] is read next and would not exist if nothing had been
    // logged.
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("placeholder"), std::string::npos) << lines[0];
  }
}

TEST_F(SpriteAtlasTest, ThePlaceholderIsAMagentaAndBlackChecker) {
  SpriteAtlas atlas(screen.renderer, folder.root());
  AtlasSprite& s = atlas.Acquire("RenderTest/Nowhere");
  // Blue is in neither kind of cell, so a copy that drew nothing would fail all the checks.
  screen.Fill({0, 0, 255, 255});
  const SDL_Rect whole{0, 0, 64, 64};
  SDL_RenderCopy(screen.renderer, s.texture, nullptr, &whole);
  // Four cells a side: 16 pixels each.
  EXPECT_TRUE(rendertest::Near(screen.Pixel(8, 8), {255, 0, 255, 255})) << rendertest::Show(screen.Pixel(8, 8));
  EXPECT_TRUE(rendertest::Near(screen.Pixel(24, 8), {0, 0, 0, 255})) << rendertest::Show(screen.Pixel(24, 8));
  EXPECT_TRUE(rendertest::Near(screen.Pixel(24, 24), {255, 0, 255, 255})) << rendertest::Show(screen.Pixel(24, 24));
}

TEST_F(SpriteAtlasTest, OpensAnotherPageWhenOneIsFull) {
  // More rasters of the largest size than a page has room for.
  const int fitAcross = SpriteAtlas::kPageSize / (SpriteAtlas::kMaxRasterSide + SpriteAtlas::kPadding);
  // The integer division gives how many padded rasters fit along one side, and one more than its
  // square cannot fit on a page. If 3 fitted across, this would make 3 * 3 + 1 = 10 sprites.
  const int count = fitAcross * fitAcross + 1;
  for (int i = 0; i < count; ++i) folder.Add("RenderTest/Big" + std::to_string(i), SolidSvg("#0000ff"));
  SpriteAtlas atlas(screen.renderer, folder.root());
  EXPECT_EQ(atlas.pageCount(), 1);  // the white patch for plain rectangles lives in the first page
  std::vector<SDL_Texture*> textures;
  for (int i = 0; i < count; ++i) {
    AtlasSprite& s = atlas.Acquire("RenderTest/Big" + std::to_string(i));
    // Sharpening may move the sprite to another page, so the texture is noted only after it.
    atlas.Sharpen(s, 512, 512);
    ASSERT_EQ(s.rasterSide, 512);
    ASSERT_FALSE(s.placeholder);
    textures.push_back(s.texture);
  }
  // At least two rather than exactly two, because the small first rasters and the white patch take
  // room as well.
  EXPECT_GE(atlas.pageCount(), 2);
  // The first sprite shares a texture with the white patch, which places it on the first page; the
  // last one must be on another.
  EXPECT_EQ(textures.front(), atlas.Solid().texture);
  EXPECT_NE(textures.back(), textures.front());
}

}  // namespace
}  // namespace tp::desktop
