// Cost of drawing a track view against bare SDL_RenderGeometry, in software.
//
// BM_SceneRender: SceneRenderer::Render of the 500-sprite track view
// (TrackView.h) into a 720x1280 software renderer on an offscreen surface,
// then SDL_RenderFlush (the software renderer rasterises on flush).
//
// BM_BareGeometry: the same 500 quads (same atlas texture and texture
// coordinates, same pixel rectangles, same background fill) built into one
// vertex array and drawn with one SDL_RenderGeometry, then the same flush.
//
// BM_SceneOverBare/<pixels>: both in each iteration, timed apart, with tiles
// <pixels> wide on screen; the counter "ratio" is scene time over bare time.
// The target is a ratio of at most 1.5 for the track view (40-pixel tiles,
// where filling pixels dominates); 4-pixel tiles show the renderer's own
// per-sprite cost (walking the scene, sorting, building vertices).
//
// The same comparison in a real window (OpenGL under Xvfb) is in
// bench_render_window.cpp.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "TrackView.h"
#include "desktop/render/SceneRenderer.h"
#include "desktop/render/SpriteAtlas.h"
#include "platform/UI.h"

namespace {

using namespace tp;
using namespace tp::desktop;
using tp::bench::TrackView;

// One software renderer, one track view and one scene renderer for every benchmark.
struct Bench {
  Bench() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, TrackView::kWidth, TrackView::kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    Screen::SetSize(TrackView::kWidth, TrackView::kHeight);
    scene = std::make_unique<SceneRenderer>(renderer, track.spritesRoot());
    scene->Render(track.world(), TrackView::kArea);  // rasterise once, as the first frame of a level does
  }
  ~Bench() {
    scene.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }

  void RenderScene() {
    scene->Render(track.world(), TrackView::kArea);
    SDL_RenderFlush(renderer);
  }

  // What a hand-written loop does for the same picture.
  void RenderBare() {
    track.DrawBare(renderer, scene->atlas().Acquire(TrackView::kSprites[0]));
    SDL_RenderFlush(renderer);
  }

  TrackView track;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SceneRenderer> scene;
};

Bench& Shared() {
  static Bench bench;
  return bench;
}

void BM_SceneRender(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) b.RenderScene();
  state.counters["quads"] = b.scene->lastStats().quads;
  state.counters["calls"] = b.scene->lastStats().geometryCalls;
}
BENCHMARK(BM_SceneRender)->Unit(benchmark::kMicrosecond);

void BM_BareGeometry(benchmark::State& state) {
  Bench& b = Shared();
  for (auto _ : state) b.RenderBare();
  state.counters["quads"] = b.track.sprites();
}
BENCHMARK(BM_BareGeometry)->Unit(benchmark::kMicrosecond);

void BM_SceneOverBare(benchmark::State& state) {
  Bench& b = Shared();
  b.track.SetTilePixels(static_cast<float>(state.range(0)));
  using Clock = std::chrono::steady_clock;
  Clock::duration scene{}, bare{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    b.RenderScene();
    const auto t1 = Clock::now();
    b.RenderBare();
    const auto t2 = Clock::now();
    scene += t1 - t0;
    bare += t2 - t1;
  }
  state.counters["ratio"] =
      bare.count() > 0 ? static_cast<double>(scene.count()) / static_cast<double>(bare.count()) : 0;
  b.track.SetTilePixels(TrackView::kTilePixels);
}
BENCHMARK(BM_SceneOverBare)->Arg(40)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
