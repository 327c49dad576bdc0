// The game area in windows of every shape, and points moved between the
// window and the game.
#include <gtest/gtest.h>

#include "desktop/Letterbox.h"

namespace tp::desktop {
namespace {

TEST(Letterbox, FitsTheLargestCentredPortraitArea) {
  struct Case {
    int outputW, outputH;
    int x, y, w, h;
  } cases[] = {
      {450, 800, 0, 0, 450, 800},       // the default window: no bars
      {720, 1280, 0, 0, 720, 1280},     // the reference size
      {1000, 1280, 140, 0, 720, 1280},  // wider: bars left and right
      {720, 1500, 0, 110, 720, 1280},   // taller: bars above and below
      {1920, 1080, 656, 0, 608, 1080},  // a landscape full screen; 607.5 rounds up
      {451, 800, 0, 0, 450, 800},       // one pixel too wide: the odd pixel is a bar on the right
      {450, 801, 0, 0, 450, 800},       // one pixel too tall: a bar at the bottom
      {900, 1600, 0, 0, 900, 1600},     // a high-density 450x800 window
      {100, 1, 49, 0, 1, 1},            // never narrower than a pixel
      {1, 1, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    const Letterbox box = Letterbox::Fit(c.outputW, c.outputH);
    const std::string label = std::to_string(c.outputW) + "x" + std::to_string(c.outputH);
    EXPECT_EQ(box.x(), c.x) << label;
    EXPECT_EQ(box.y(), c.y) << label;
    EXPECT_EQ(box.width(), c.w) << label;
    EXPECT_EQ(box.height(), c.h) << label;
    EXPECT_FLOAT_EQ(box.scale(), static_cast<float>(c.h) / 1280) << label;
    EXPECT_FALSE(box.empty()) << label;
  }
}

TEST(Letterbox, AWindowWithoutPixelsHasNoArea) {
  for (auto [w, h] : {std::pair{0, 800}, {450, 0}, {0, 0}, {-5, 10}}) {
    const Letterbox box = Letterbox::Fit(w, h);
    EXPECT_TRUE(box.empty()) << w << "x" << h;
    EXPECT_FALSE(box.Contains({0, 0})) << w << "x" << h;
  }
}

TEST(Letterbox, MapsOutputPixelsToGamePixelsWithTheOriginBottomLeft) {
  const Letterbox box = Letterbox::Fit(1000, 1280);  // area at x 140..860
  struct Case {
    Vector2 output, game;
    bool inside;
  } cases[] = {
      {{140, 0}, {0, 1280}, true},     // top-left corner of the area
      {{860, 1280}, {720, 0}, false},  // bottom-right corner: just outside
      {{859.5f, 1279.5f}, {719.5f, 0.5f}, true},
      {{500, 640}, {360, 640}, true},        // centre
      {{139.5f, 640}, {-0.5f, 640}, false},  // the left bar
      {{900, 100}, {760, 1180}, false},      // the right bar
  };
  for (const Case& c : cases) {
    const Vector2 game = box.OutputToGame(c.output);
    EXPECT_FLOAT_EQ(game.x, c.game.x) << c.output.x << "," << c.output.y;
    EXPECT_FLOAT_EQ(game.y, c.game.y) << c.output.x << "," << c.output.y;
    EXPECT_EQ(box.Contains(c.output), c.inside) << c.output.x << "," << c.output.y;
    const Vector2 back = box.GameToOutput(game);
    EXPECT_FLOAT_EQ(back.x, c.output.x);
    EXPECT_FLOAT_EQ(back.y, c.output.y);
  }
  // Bars above and below shift y only.
  const Letterbox tall = Letterbox::Fit(720, 1500);
  EXPECT_EQ(tall.OutputToGame({0, 110}), (Vector2{0, 1280}));
  EXPECT_EQ(tall.OutputToGame({0, 1390}), (Vector2{0, 0}));
  EXPECT_FALSE(tall.Contains({10, 1395}));
  EXPECT_FALSE(tall.Contains({10, 100}));
}

}  // namespace
}  // namespace tp::desktop
