/*
 * Turns quads into indexed triangles that wait until the texture changes or Flush is called. Add
 * appends to the vertex and index arrays; Flush submits both, updates the counts and empties them.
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
    // Rounds to the nearest step: 0.5 gives 127.5, which becomes 128.
    return static_cast<Uint8>(std::lround(std::min(v, 1.0f) * 255.0f));
  };
  return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

void QuadBatch::Add(SDL_Texture* texture, const QuadCorners& corners, float u0, float v0, float u1, float v1,
                    bool flipX, bool flipY, SDL_Color color) {
  if (texture != texture_) {
    Flush();
    texture_ = texture;
  }
  const QuadCorners uvs = CornerUvs(u0, v0, u1, v1, flipX, flipY);
  const int base = static_cast<int>(vertices_.size());
  for (size_t i = 0; i < 4; ++i) vertices_.push_back({corners[i], color, uvs[i]});
  // Two triangles share the corner 0-2 diagonal. For the second queued quad base is 4, giving 4,
  // 5, 6 and 4, 6, 7.
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void QuadBatch::Flush() {
  // Returning here keeps empty flushes, such as the one for the first texture, out of the counts.
  if (vertices_.empty()) return;
  SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
  ++geometryCalls_;
  quads_ += static_cast<int>(vertices_.size() / 4);
  vertices_.clear();
  indices_.clear();
}

}  // namespace tp::desktop
