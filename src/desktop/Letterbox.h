// Where the game's portrait picture sits in a window of any shape, and how a
// point moves between the window and the game.
//
// Two coordinate systems meet here:
//   output pixels: the renderer's output (SDL_GetRendererOutputSize), origin
//                  at the top-left corner, y down. On a high-density display
//                  these are finer than the window's own coordinates.
//   game pixels:   the letterboxed game area, origin at its bottom-left
//                  corner, y up; what tp::Screen, the UI and the camera use.
// Both are continuous: the pixel in column i covers [i, i + 1), so the centre
// of an output pixel (i + 0.5) maps to the centre of a game pixel.
#pragma once

#include "platform/Math.h"

namespace tp::desktop {

class Letterbox {
 public:
  static constexpr int kAspectWidth = 9;
  static constexpr int kAspectHeight = 16;
  // The size the UI is authored for; scale() is relative to it.
  static constexpr int kReferenceHeight = 1280;

  // The largest 9:16 area centred in an output of outputWidth x outputHeight
  // pixels; the rest is bars. Sizes of 0 or less (a minimised window) give an
  // empty area.
  static Letterbox Fit(int outputWidth, int outputHeight);

  // The game area in output pixels (top-left corner and size).
  int x() const { return x_; }
  int y() const { return y_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  // Game-area pixels per reference unit (height / 1280).
  float scale() const { return scale_; }

  // Whether an output point lies in the game area (left and top edges in,
  // right and bottom edges out), not in a bar.
  bool Contains(Vector2 output) const;
  // Output pixels -> game pixels and back. Points outside the area map to
  // coordinates outside 0..width / 0..height; nothing is clamped.
  Vector2 OutputToGame(Vector2 output) const;
  Vector2 GameToOutput(Vector2 game) const;

  bool operator==(const Letterbox&) const = default;

 private:
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  float scale_ = 0;
};

}  // namespace tp::desktop
