/*
 * Makes the static, blended textures that pages are drawn from, and paints rectangles of them one
 * colour by uploading the same small buffer band after band.
 */
#include "desktop/render/TexturePixels.h"

#include <algorithm>
#include <vector>

namespace tp::desktop {

SDL_Texture* MakePageTexture(SDL_Renderer* renderer, int width, int height, SDL_ScaleMode scale) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, kPagePixelFormat, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, scale);
  return texture;
}

void FillTexture(SDL_Texture* texture, const SDL_Rect& rect, Uint32 rgbaBytes) {
  // A band at a time: a whole page of pixels would double its memory at start-up.
  constexpr int kBandPixels = 1 << 16;
  // A 1024-pixel-wide rectangle gets bands of 65536 / 1024 = 64 rows. The limits of 1 prevent a
  // division by zero and a band of no rows, with which the loop would not advance.
  const int bandRows = std::clamp(kBandPixels / std::max(rect.w, 1), 1, std::max(rect.h, 1));
  std::vector<Uint32> pixels(static_cast<size_t>(rect.w * bandRows), rgbaBytes);
  for (int y = 0; y < rect.h; y += bandRows) {
    const SDL_Rect band{rect.x, rect.y + y, rect.w, std::min(bandRows, rect.h - y)};
    SDL_UpdateTexture(texture, &band, pixels.data(), rect.w * 4);
  }
}

Uint32 PixelBytes(Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  Uint32 v = 0;
  const Uint8 bytes[4] = {r, g, b, a};
  SDL_memcpy(&v, bytes, 4);
  return v;
}

}  // namespace tp::desktop
