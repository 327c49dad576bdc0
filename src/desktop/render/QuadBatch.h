// Collects a frame's textured, tinted quads and draws them with as few
// SDL_RenderGeometry calls as the picture allows: one call per run of quads
// that share a texture.
//
// Quads are added in drawing order, and the picture is exactly the one that
// order gives, but a quad may join an earlier run of its texture when it
// overlaps nothing drawn after that run: quads that cover no pixel in common
// look the same in either order. So a button's label and the next button's
// image, each over its own part of the screen, do not split the runs of the
// label texture and of the sprite page. Overlap is judged by the quads'
// bounding boxes, touching edges included: a pair that might share a pixel
// keeps its order.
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

// The texture region of a quad: u0,v0 at its top-left corner, u1,v1 at its
// bottom-right (u0 > u1 shows the region mirrored).
struct QuadUvs {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class QuadBatch {
 public:
  explicit QuadBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

  // Queues a quad showing the texture region u0,v0 (top-left) to u1,v1
  // (bottom-right) at `corners`, mirrored across its vertical axis by flipX
  // and its horizontal axis by flipY, multiplied by `color`.
  void Add(SDL_Texture* texture, const QuadCorners& corners, float u0, float v0, float u1, float v1, bool flipX,
           bool flipY, SDL_Color color);
  // Draws everything queued, run by run, and empties the batch. Call it
  // before anything else draws (a fill, a clip change) and at the end.
  void Flush();

  // Counts since ResetStats.
  void ResetStats() { geometryCalls_ = quads_ = 0; }
  int geometryCalls() const { return geometryCalls_; }
  int quads() const { return quads_; }

  // The texture coordinates at each corner of `corners` order.
  static QuadCorners CornerUvs(float u0, float v0, float u1, float v1, bool flipX, bool flipY);
  // A colour on the 0..1 scale as 8-bit channels, clamped.
  static SDL_Color ToSdl(Color color);
  // Cuts the axis-aligned quad `rect` showing `uvs` down to `clip`, the
  // texture coordinates cut in proportion, as a clip rectangle would show
  // it. False when nothing of it is inside.
  static bool Clip(SDL_FRect& rect, QuadUvs& uvs, const SDL_Rect& clip);

 private:
  struct Box {
    float x0, y0, x1, y1;
    bool Overlaps(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  };
  struct Run {
    SDL_Texture* texture = nullptr;
    Box bounds{};                      // of every quad in the run
    std::vector<Box> boxes;            // one per quad
    std::vector<SDL_Vertex> vertices;  // four per quad
  };

  // The run `texture`'s quad in `box` joins: the latest run of that texture
  // that nothing after it overlaps the box, else a new run at the end.
  Run& RunFor(SDL_Texture* texture, const Box& box);

  SDL_Renderer* renderer_;
  std::vector<Run> runs_;  // runs_[0, used_) are this frame's; the rest keep their storage
  size_t used_ = 0;
  std::vector<int> indices_;  // 0 1 2 0 2 3, 4 5 6 4 6 7, ...: the same for every run
  int geometryCalls_ = 0;
  int quads_ = 0;
};

}  // namespace tp::desktop
