// Screenshot files: what is written reads back pixel for pixel, and a file
// that cannot be written is an error that names it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "desktop/Capture.h"
#include "support/TempDir.h"

namespace tp::desktop {
namespace {

namespace fs = std::filesystem;

// A 3x2 image with a different colour in every pixel.
const std::vector<uint8_t> kPixels = {
    255, 0,  0,  0,   255, 0,  0,   0,   255,  // top row
    10,  20, 30, 200, 100, 50, 255, 255, 255,  // bottom row
};

std::vector<uint8_t> ReadBack(const fs::path& file, int& w, int& h) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) return {};
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) return {};
  w = rgb->w;
  h = rgb->h;
  std::vector<uint8_t> out;
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch;
    out.insert(out.end(), row, row + w * 3);
  }
  SDL_FreeSurface(rgb);
  return out;
}

TEST(Capture, WritesAnRgbPngThatReadsBackExactly) {
  test::TempDir dir("tp-capture");
  const fs::path file = dir.Path() / "shot.png";
  std::ofstream(file) << "an older file in the way";
  ASSERT_EQ(Capture::WritePng(file, 3, 2, kPixels), "");
  int w = 0, h = 0;
  EXPECT_EQ(ReadBack(file, w, h), kPixels);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // Nothing but the file itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(Capture, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
  test::TempDir dir("tp-capture");
  struct Case {
    fs::path file;
    int w, h;
    std::vector<uint8_t> pixels;
    const char* why;
  } cases[] = {
      {dir.Path() / "missing" / "shot.png", 3, 2, kPixels, "No such file or directory"},
      {dir.Path(), 3, 2, kPixels, "Is a directory"},
      {dir.Path() / "short.png", 3, 3, kPixels, "does not match"},
      {dir.Path() / "empty.png", 0, 2, {}, "empty"},
  };
  for (const Case& c : cases) {
    const std::string err = Capture::WritePng(c.file, c.w, c.h, c.pixels);
    EXPECT_NE(err.find(c.file.string()), std::string::npos) << err;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
  }
  // No folder was made for the missing one, and no partial file was left.
  EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
  EXPECT_FALSE(fs::exists(dir.Path() / "short.png"));
}

TEST(Capture, ReadsTheDrawnAreaOfARenderer) {
  // A software renderer on a surface needs no display.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 6, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(target, nullptr) << SDL_GetError();
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawColor(renderer, 250, 120, 10, 255);
  const SDL_Rect square{2, 1, 4, 4};
  SDL_RenderFillRect(renderer, &square);
  // A viewport left behind by the drawing does not shift what is read.
  const SDL_Rect viewport{4, 3, 4, 3};
  SDL_RenderSetViewport(renderer, &viewport);

  test::TempDir dir("tp-capture");
  const fs::path file = dir.Path() / "area.png";
  ASSERT_EQ(Capture::SaveRendererArea(renderer, 1, 1, 6, 4, file), "");
  int w = 0, h = 0;
  const std::vector<uint8_t> got = ReadBack(file, w, h);
  ASSERT_EQ(w, 6);
  ASSERT_EQ(h, 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool inSquare = x + 1 >= 2 && x + 1 < 6;  // rows 1..4 are all inside the square
      const uint8_t* p = &got[static_cast<size_t>((y * w + x) * 3)];
      EXPECT_EQ(p[0], inSquare ? 250 : 0) << x << "," << y;
      EXPECT_EQ(p[1], inSquare ? 120 : 0) << x << "," << y;
      EXPECT_EQ(p[2], inSquare ? 10 : 0) << x << "," << y;
    }
  }
  EXPECT_NE(Capture::SaveRendererArea(renderer, 0, 0, 0, 4, file).find("empty"), std::string::npos);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

}  // namespace
}  // namespace tp::desktop
