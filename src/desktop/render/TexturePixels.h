// Textures the renderer's pages are made of: R, G, B, A bytes in memory on
// any machine (what the SVG rasteriser writes), static, alpha-blended.
#pragma once

#include <SDL.h>

namespace tp::desktop {

inline constexpr Uint32 kPagePixelFormat = SDL_PIXELFORMAT_RGBA32;

// A width x height texture of kPagePixelFormat, blended, sampled with
// `scale`; its pixels are undefined until written. nullptr on failure.
SDL_Texture* MakePageTexture(SDL_Renderer* renderer, int width, int height, SDL_ScaleMode scale);

// Sets every pixel of `rect` to `rgbaBytes` (PixelBytes).
void FillTexture(SDL_Texture* texture, const SDL_Rect& rect, Uint32 rgbaBytes);

// A colour as four bytes R, G, B, A in memory, the page format.
Uint32 PixelBytes(Uint8 r, Uint8 g, Uint8 b, Uint8 a);

}  // namespace tp::desktop
