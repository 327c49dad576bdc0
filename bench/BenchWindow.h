// The window the window benchmarks draw in: 720x1280, an accelerated
// renderer (the software one if there is none, as in the game), no vsync
// (vsync would time the display, not the drawing), and the bare quads their
// baselines draw with one SDL_RenderGeometry.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/render/QuadBatch.h"
#include "desktop/render/SpriteAtlas.h"
#include "desktop/render/ViewTransform.h"
#include "desktop/render/WorldRenderer.h"
#include "platform/Camera.h"

namespace tp::bench {

inline bool HasDisplayVariable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// "opengl (llvmpipe (LLVM 15.0.6, 256 bits))": what the numbers were measured on.
inline std::string DescribeRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "unknown renderer";
  std::string text = info.name ? info.name : "unknown";
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  if (text.rfind("opengl", 0) == 0)
    if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
      if (const unsigned char* gl = getString(kGlRenderer))
        text += std::string(" (") + reinterpret_cast<const char*>(gl) + ")";
  return text;
}

// Starts SDL video and opens the window and its renderer. Returns "" and
// sets `description` (driver and renderer), or the reason there is none.
inline std::string OpenBenchWindow(int width, int height, SDL_Window*& window, SDL_Renderer*& renderer,
                                   std::string& description) {
  if (!HasDisplayVariable()) return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set): run under xvfb-run";
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no display: ") + SDL_GetError();
  // With DISPLAY naming no server, SDL falls back to drawing offscreen:
  // that would time EGL without X, not the game's window.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked))
    return "no display: SDL found none and fell back to its " + driver + " driver; run under xvfb-run";
  window = SDL_CreateWindow("tp_bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  int w = 0, h = 0;
  if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
  if (!renderer) return std::string("cannot open a window with a renderer: ") + SDL_GetError();
  if (w != width || h != height)
    return "the window's output is " + std::to_string(w) + "x" + std::to_string(h) + ", not " + std::to_string(width) +
           "x" + std::to_string(height);
  description = driver + ", " + DescribeRenderer(renderer);
  return "";
}

inline void AddQuad(std::vector<SDL_Vertex>& out, const desktop::QuadCorners& corners,
                    const desktop::AtlasSprite& look) {
  const desktop::QuadCorners uvs = desktop::QuadBatch::CornerUvs(look.u0, look.v0, look.u1, look.v1, false, false);
  for (size_t i = 0; i < 4; ++i) out.push_back({corners[i], {255, 255, 255, 255}, uvs[i]});
}

inline desktop::QuadCorners Corners(const SDL_FRect& r) {
  return {{{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}};
}

// The world sprites Render draws now, as bare quads at their places, each
// with `look`'s texture coordinates: those wholly outside the window are left
// out, as Render leaves them out. The current world must be `world` (for
// Camera::main()).
inline void AddWorldSpriteQuads(World& world, desktop::SpriteAtlas& atlas, const desktop::AtlasSprite& look, int width,
                                int height, std::vector<SDL_Vertex>& out) {
  const Camera* camera = Camera::main();
  if (!camera || camera->orthographicSize <= 0) return;
  const Transform& eye = camera->transform();
  const desktop::ViewTransform view(eye.position().xy(), eye.eulerZ(), camera->orthographicSize, width, height);
  std::vector<desktop::SpriteDraw> sprites;
  desktop::WorldRenderer::Collect(world, *camera, sprites);
  for (const desktop::SpriteDraw& d : sprites) {
    const float aspect = atlas.Acquire(d.renderer->sprite.name).aspect;
    const desktop::QuadCorners c = view.SpriteCorners(d.position, d.degrees, d.scale, {aspect, 1});
    bool left = true, right = true, above = true, below = true;  // of the window, wholly
    for (const SDL_FPoint& p : c) {
      left = left && p.x < 0, right = right && p.x > width, above = above && p.y < 0, below = below && p.y > height;
    }
    if (!(left || right || above || below)) AddQuad(out, c, look);
  }
}

}  // namespace tp::bench
