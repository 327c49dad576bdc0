// Drawing without a display: an SDL software renderer over a plain surface,
// pixels read back from it, and a throw-away folder of SVG sprites.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/UI.h"

namespace tp::rendertest {

// A software renderer drawing into an RGBA surface of width x height pixels.
class Offscreen {
 public:
  Offscreen(int width, int height) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) ADD_FAILURE() << "no software renderer: " << SDL_GetError();
  }
  ~Offscreen() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  void Fill(SDL_Color c) {
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer);
    SDL_RenderFlush(renderer);
  }
  // The pixel at (x, y), top-left origin, after everything queued is drawn.
  SDL_Color Pixel(int x, int y) {
    SDL_RenderFlush(renderer);
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    const Uint8* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  int width() const { return surface->w; }
  int height() const { return surface->h; }

  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

inline bool Near(SDL_Color a, SDL_Color b, int tolerance = 8) {
  auto close = [&](Uint8 x, Uint8 y) { return std::abs(int(x) - int(y)) <= tolerance; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

inline std::string Show(SDL_Color c) {
  char text[40];
  std::snprintf(text, sizeof text, "rgb(%d, %d, %d)", c.r, c.g, c.b);
  return text;
}

// An assets root of its own (holding Sprites/), removed with the object.
class SpriteFolder {
 public:
  SpriteFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tp-render-XXXXXX").string();
    if (mkdtemp(pattern.data())) {
      root_ = pattern;
    } else {
      ADD_FAILURE() << "no temporary folder";
    }
  }
  ~SpriteFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  SpriteFolder(const SpriteFolder&) = delete;
  SpriteFolder& operator=(const SpriteFolder&) = delete;

  // Writes Sprites/<name>.svg.
  void Add(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = root_ / "Sprites" / (name + ".svg");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// An SVG of width x height filled with `fill` ("#ff0000").
inline std::string SolidSvg(const std::string& fill, int width = 100, int height = 100) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " +
         h + "\"><rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"" + fill + "\"/></svg>";
}

// A square SVG whose left half is `left` and right half `right`: shows flips.
inline std::string HalvesSvg(const std::string& left, const std::string& right) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
         "<rect x=\"0\" y=\"0\" width=\"50\" height=\"100\" fill=\"" +
         left +
         "\"/>"
         "<rect x=\"50\" y=\"0\" width=\"50\" height=\"100\" fill=\"" +
         right + "\"/></svg>";
}

// A square SVG whose top half is `top` and bottom half `bottom`.
inline std::string TopBottomSvg(const std::string& top, const std::string& bottom) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">"
         "<rect x=\"0\" y=\"0\" width=\"100\" height=\"50\" fill=\"" +
         top +
         "\"/>"
         "<rect x=\"0\" y=\"50\" width=\"100\" height=\"50\" fill=\"" +
         bottom + "\"/></svg>";
}

// Sets the screen size for a test and puts the default back after it.
class ScreenSize {
 public:
  ScreenSize(int width, int height) { Screen::SetSize(width, height); }
  ~ScreenSize() { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
};

}  // namespace tp::rendertest
