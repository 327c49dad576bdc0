// Collects textured, tinted quads and draws each run of quads that share a
// texture with one SDL_RenderGeometry call. Callers add quads in drawing
// order; a quad with another texture than the pending ones draws those
// first, so the order on screen is the order of Add calls.
//
// The vertex and index arrays are reused from frame to frame: a steady scene
// allocates nothing here.
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "platform/Math.h"

namespace tp::desktop {

// Corner order of a quad everywhere in the renderer: the image's top-left,
// top-right, bottom-right, bottom-left (before any flip).
using QuadCorners = std::array<SDL_FPoint, 4>;

class QuadBatch {
 public:
  explicit QuadBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

  // Queues a quad showing the texture region u0,v0 (top-left) to u1,v1
  // (bottom-right) at `corners`, mirrored across its vertical axis by flipX
  // and its horizontal axis by flipY, multiplied by `color`.
  void Add(SDL_Texture* texture, const QuadCorners& corners, float u0, float v0, float u1, float v1, bool flipX,
           bool flipY, SDL_Color color);
  // Draws the queued quads now (before a clip change, or at the end).
  void Flush();

  // Counts since ResetStats.
  void ResetStats() { geometryCalls_ = quads_ = 0; }
  int geometryCalls() const { return geometryCalls_; }
  int quads() const { return quads_; }

  // The texture coordinates at each corner of `corners` order.
  static QuadCorners CornerUvs(float u0, float v0, float u1, float v1, bool flipX, bool flipY);
  // A colour on the 0..1 scale as 8-bit channels, clamped.
  static SDL_Color ToSdl(Color color);

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  int geometryCalls_ = 0;
  int quads_ = 0;
};

}  // namespace tp::desktop
