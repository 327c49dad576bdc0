/*
 * Queues textured quads as runs and sends each run to SDL in one SDL_RenderGeometry call when
 * Flush is called. Add computes the quad's bounding box, lets RunFor choose or open a run, then
 * appends four vertices and the box that later overlap tests read. Run slots and the index array
 * outlive a flush, so their storage serves the next frame.
 */
#include "desktop/render/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tp::desktop {

QuadCorners QuadBatch::CornerUvs(float u0, float v0, float u1, float v1, bool flipX, bool flipY) {
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  return {{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}};
}

SDL_Color QuadBatch::ToSdl(Color color) {
  auto channel = [](float v) {
    if (!(v > 0)) return Uint8{0};  // NaN too
    // Rounds to nearest: 0.5 becomes 127.5 and so 128, and anything above 1 becomes 255.
    return static_cast<Uint8>(std::lround(std::min(v, 1.0f) * 255.0f));
  };
  return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

bool QuadBatch::Clip(SDL_FRect& rect, QuadUvs& uvs, const SDL_Rect& clip) {
  const float x0 = std::max(rect.x, static_cast<float>(clip.x));
  const float y0 = std::max(rect.y, static_cast<float>(clip.y));
  const float x1 = std::min(rect.x + rect.w, static_cast<float>(clip.x + clip.w));
  const float y1 = std::min(rect.y + rect.h, static_cast<float>(clip.y + clip.h));
  // The negated tests also reject NaN, and the size tests keep the divisions below from dividing
  // by zero. A quad that only touches the clip's edge has x1 == x0 and is rejected, with rect and
  // uvs unchanged.
  if (!(x1 > x0) || !(y1 > y0) || !(rect.w > 0) || !(rect.h > 0)) return false;
  // The texture coordinate at a point of the quad is linear in it.
  const float du = (uvs.u1 - uvs.u0) / rect.w, dv = (uvs.v1 - uvs.v0) / rect.h;
  // Needs the uncut rect, so it comes before rect is overwritten. With x 10, width 20, u 0..1 and
  // a clip starting at 15, du is 0.05 and u0 becomes 0.25.
  uvs = {uvs.u0 + (x0 - rect.x) * du, uvs.v0 + (y0 - rect.y) * dv, uvs.u0 + (x1 - rect.x) * du,
         uvs.v0 + (y1 - rect.y) * dv};
  rect = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

QuadBatch::Run& QuadBatch::RunFor(SDL_Texture* texture, const Box& box) {
  // Searches from the newest run back. A matching texture is accepted without an overlap test,
  // because quads inside one run are drawn in the order they were added.
  for (size_t r = used_; r-- > 0;) {
    Run& run = runs_[r];
    if (run.texture == texture) return run;
    // Drawn before this run, the quad would go under something it must cover.
    if (run.bounds.Overlaps(box) &&
        std::any_of(run.boxes.begin(), run.boxes.end(), [&](const Box& b) { return b.Overlaps(box); }))
      break;
  }
  // Grows only when no earlier slot is left to reuse; growth may move the runs, so the returned
  // reference holds only until the next call.
  if (used_ == runs_.size()) runs_.emplace_back();
  Run& run = runs_[used_++];
  run.texture = texture;
  run.bounds = box;
  run.boxes.clear();
  run.vertices.clear();
  return run;
}

void QuadBatch::Add(SDL_Texture* texture, const QuadCorners& corners, float u0, float v0, float u1, float v1,
                    bool flipX, bool flipY, SDL_Color color) {
  Box box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const SDL_FPoint& p : corners) {
    box.x0 = std::min(box.x0, p.x);
    box.y0 = std::min(box.y0, p.y);
    box.x1 = std::max(box.x1, p.x);
    box.y1 = std::max(box.y1, p.y);
  }
  Run& run = RunFor(texture, box);
  run.bounds = {std::min(run.bounds.x0, box.x0), std::min(run.bounds.y0, box.y0), std::max(run.bounds.x1, box.x1),
                std::max(run.bounds.y1, box.y1)};
  run.boxes.push_back(box);
  const QuadCorners uvs = CornerUvs(u0, v0, u1, v1, flipX, flipY);
  for (size_t i = 0; i < 4; ++i) run.vertices.push_back({corners[i], color, uvs[i]});
}

void QuadBatch::Flush() {
  for (size_t r = 0; r < used_; ++r) {
    const Run& run = runs_[r];
    const int quads = static_cast<int>(run.boxes.size());
    // Extends the shared pattern only when a run is longer than any before it: with 12 indices
    // present, base is 8 and the third quad gets 8 9 10 8 10 11.
    while (indices_.size() < static_cast<size_t>(quads) * 6) {
      const int base = static_cast<int>(indices_.size() / 6) * 4;
      for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
    }
    SDL_RenderGeometry(renderer_, run.texture, run.vertices.data(), static_cast<int>(run.vertices.size()),
                       indices_.data(), quads * 6);
    ++geometryCalls_;
    quads_ += quads;
  }
  used_ = 0;
}

}  // namespace tp::desktop
