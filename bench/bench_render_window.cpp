// Cost of drawing a frame in a real window against a bare SDL program that
// draws the same number of quads with SDL_RenderGeometry, in the same window
// and the same run. Under xvfb-run the renderer is SDL's "opengl" on Mesa
// llvmpipe (the label names it), as the game gets there.
//
// The window is 720x1280, the game area, with an accelerated renderer (the
// software one if there is none, as in the game) and no vsync: vsync would
// time the display, not the drawing. Every frame on either side ends the
// same way, so that the work the GL driver has queued is counted on both:
//   /0  SDL_RenderReadPixels of one pixel: the driver finishes every draw first
//   /1  SDL_RenderPresent (on llvmpipe this also copies the frame to the X server)
//
// BM_WindowTrackOverBare: SceneRenderer::Render of the 500-sprite track view
// (TrackView.h, 40-pixel tiles) against the bare track picture: the same 500
// rectangles from one atlas texture in one SDL_RenderGeometry call, over the
// same background fill, its vertex array rebuilt every frame.
//
// BM_WindowShowcaseOverBare: Render of the Showcase scene (a turned camera,
// world sprites, two UI canvases with images, labels and a clipped scrolling
// list) against one SDL_RenderGeometry of as many quads as Render drew
// (lastStats().quads) over the same background fill. Each bare quad is where
// its counterpart is on screen (sprite corners, image rectangles, label
// rectangles, cut to the list's clip), so both fill about the same pixels;
// but all come from one atlas texture and none is tinted. Left out on the
// bare side, because they are what the ratio sets against it: the label
// textures and atlas pages (texture switches), the clip changes and the
// extra draw calls they cost, and the walk over the scene (sorting, layout,
// label lookups). Its vertex array is made once, ahead, as a program that
// knows its picture would.
//
// Both sides run in each iteration, in alternating order, timed apart;
// "ratio" is the scene's time over the bare time, "scene_us" and "bare_us"
// each side's time per frame, "quads" and "calls" those of Render. Target:
// a ratio of at most 1.5. Without a display these report an error and skip;
// the software-renderer benchmarks in bench_render.cpp run anyway.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "TrackView.h"
#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "desktop/render/QuadBatch.h"
#include "desktop/render/SceneRenderer.h"
#include "desktop/render/SpriteAtlas.h"
#include "desktop/render/TextCache.h"
#include "desktop/render/UiRenderer.h"
#include "desktop/render/ViewTransform.h"
#include "desktop/render/WorldRenderer.h"
#include "engine/Assets.h"
#include "engine/World.h"
#include "platform/Reflection.h"
#include "platform/UI.h"

namespace {

using namespace tp;
using namespace tp::desktop;
using tp::bench::AddQuad;
using tp::bench::AddWorldSpriteQuads;
using tp::bench::Corners;
using tp::bench::TrackView;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = TrackView::kWidth, kHeight = TrackView::kHeight;
constexpr const char* kShowcase = "Showcase";
constexpr const char* kBareSprite = "Tile";  // the Showcase's own atlas texture for the bare quads

// The quads Render draws for `world` now (its viewport the whole window), at
// the places it draws them, each with `look`'s texture coordinates.
std::vector<SDL_Vertex> BareQuads(World& world, SceneRenderer& scene, const AtlasSprite& look) {
  std::vector<SDL_Vertex> out;
  world.MakeCurrent();  // for Camera::main()
  AddWorldSpriteQuads(world, scene.atlas(), look, kWidth, kHeight, out);
  std::vector<UiDraw> ui;
  UiRenderer::Collect(world, ui);  // Screen is the window's size: UI units are pixels
  std::vector<SDL_FRect> clips;
  for (const UiDraw& d : ui) {
    SDL_FRect r{d.rect.x, kHeight - d.rect.y - d.rect.height, d.rect.width, d.rect.height};  // y down
    if (d.kind == UiDraw::Kind::BeginClip) {
      SDL_FRect cut = r;
      if (!clips.empty() && !SDL_IntersectFRect(&clips.back(), &r, &cut)) cut = {r.x, r.y, 0, 0};
      clips.push_back(cut);
      continue;
    }
    if (d.kind == UiDraw::Kind::EndClip) {
      if (!clips.empty()) clips.pop_back();
      continue;
    }
    if (!clips.empty() && (clips.back().w < 0.5f || clips.back().h < 0.5f)) continue;  // Render skips these too
    // So are rectangles wholly outside the window or their scroll view's clip,
    // judged against the clip in whole pixels as Render sets it.
    const SDL_FRect& c = clips.empty() ? SDL_FRect{0, 0, float(kWidth), float(kHeight)} : clips.back();
    const SDL_Rect area{static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y)),
                        static_cast<int>(std::lround(c.w)), static_cast<int>(std::lround(c.h))};
    if (UiRenderer::OutOfView(r, area)) continue;
    if (d.kind == UiDraw::Kind::Text) {
      // The label Render drew, looked up by the same key (a different key would render it again).
      const int anchor = static_cast<int>(d.text->alignment);
      const TextKey key{d.text->text, UiRenderer::PixelSize(*d.text, d.pixelScale, 1),
                        static_cast<int>(std::floor(r.w)), static_cast<LineAlign>(anchor % 3)};
      const TextCache::Label* label = scene.labels().Get(Ref<Text>(*d.text).id(), key);
      if (!label) continue;
      const float w = static_cast<float>(label->width), h = static_cast<float>(label->height);
      r = {std::round(r.x + (r.w - w) * 0.5f * static_cast<float>(anchor % 3)),
           std::round(r.y + (r.h - h) * 0.5f * static_cast<float>(anchor / 3)), w, h};
    }
    // Clipped away entirely, a quad still counts: it is drawn with no area.
    if (const SDL_FRect whole = r; !clips.empty() && !SDL_IntersectFRect(&clips.back(), &whole, &r)) r.w = r.h = 0;
    AddQuad(out, Corners(r), look);
  }
  return out;
}

// The window with its renderer, and both scenes with the renderers that draw them.
struct Window {
  Window() {
    error = tp::bench::OpenBenchWindow(kWidth, kHeight, window, renderer, description);
    if (!error.empty()) return;
    Screen::SetSize(kWidth, kHeight);

    trackScene = std::make_unique<SceneRenderer>(renderer, track.spritesRoot());
    trackScene->Render(track.world(), TrackView::kArea);  // rasterise once, as the first frame of a level does

    if (!TypeRegistry::Get().Find("LevelLoader")) RegisterAllComponents();
    if (std::string why = LoadProjectSettings(); !why.empty()) {
      error = "project settings: " + why;
      return;
    }
    showcase.SetSceneLoader([](std::string_view name) { return Assets::LoadScene(name); });
    if (!showcase.LoadSceneNow(kShowcase)) {
      error = "the Showcase scene does not load";
      return;
    }
    for (int i = 0; i < 3; ++i) showcase.Step(1.0 / 60);  // Awake, Start, a laid-out frame
    showcaseScene = std::make_unique<SceneRenderer>(renderer, std::filesystem::path());
    showcaseScene->Render(showcase, TrackView::kArea);
    showcase.MakeCurrent();
    if (const Camera* camera = Camera::main()) showcaseBackground = QuadBatch::ToSdl(camera->backgroundColor);
    const int renders = showcaseScene->labels().renders();
    showcaseBare = BareQuads(showcase, *showcaseScene, showcaseScene->atlas().Acquire(kBareSprite));
    for (int q = 0; q < static_cast<int>(showcaseBare.size() / 4); ++q)
      for (int k : {0, 1, 2, 0, 2, 3}) showcaseIndices.push_back(q * 4 + k);
    showcaseScene->Render(showcase, TrackView::kArea);
    const int quads = showcaseScene->lastStats().quads, bareQuads = static_cast<int>(showcaseBare.size() / 4);
    if (quads != bareQuads || showcaseScene->labels().renders() != renders)
      error = "the bare Showcase quads do not match Render's: " + std::to_string(bareQuads) + " against " +
              std::to_string(quads) + " quads, " + std::to_string(showcaseScene->labels().renders() - renders) +
              " labels rendered again";
  }
  ~Window() {
    trackScene.reset();  // their textures belong to the renderer
    showcaseScene.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }

  // Ends a frame on either side: `present` presents, else one pixel is read back.
  void Finish(bool present) {
    if (present) {
      SDL_RenderPresent(renderer);
      return;
    }
    const SDL_Rect one{0, 0, 1, 1};
    Uint32 pixel = 0;
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, sizeof pixel);
    benchmark::DoNotOptimize(pixel);
  }

  void DrawShowcaseBare() {
    SDL_SetRenderDrawColor(renderer, showcaseBackground.r, showcaseBackground.g, showcaseBackground.b, 255);
    SDL_RenderFillRect(renderer, nullptr);
    SDL_RenderGeometry(renderer, showcaseScene->atlas().Acquire(kBareSprite).texture, showcaseBare.data(),
                       static_cast<int>(showcaseBare.size()), showcaseIndices.data(),
                       static_cast<int>(showcaseIndices.size()));
  }

  std::string error, description;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  TrackView track;
  std::unique_ptr<SceneRenderer> trackScene;
  World showcase;
  std::unique_ptr<SceneRenderer> showcaseScene;
  std::vector<SDL_Vertex> showcaseBare;
  std::vector<int> showcaseIndices;
  SDL_Color showcaseBackground{0, 0, 0, 255};
};

Window& SharedWindow() {
  static Window window;
  return window;
}

// Times `drawScene` and `drawBare`, each with its Finish, in every
// iteration, in alternating order; `scene` gives the stats of the last frame.
template <class DrawScene, class DrawBare>
void Compare(benchmark::State& state, Window& w, const SceneRenderer& scene, DrawScene drawScene, DrawBare drawBare) {
  const bool present = state.range(0) == 1;
  Clock::duration sceneTime{}, bareTime{};
  auto timed = [&](auto& draw, Clock::duration& total) {
    const auto t0 = Clock::now();
    draw();
    w.Finish(present);
    total += Clock::now() - t0;
  };
  bool sceneFirst = true;
  for (auto _ : state) {
    if (sceneFirst) {
      timed(drawScene, sceneTime);
      timed(drawBare, bareTime);
    } else {
      timed(drawBare, bareTime);
      timed(drawScene, sceneTime);
    }
    sceneFirst = !sceneFirst;
  }
  const double frames = static_cast<double>(state.iterations());
  const auto micros = [&](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / frames; };
  state.counters["ratio"] = bareTime.count() > 0 ? micros(sceneTime) / micros(bareTime) : 0;
  state.counters["scene_us"] = micros(sceneTime);
  state.counters["bare_us"] = micros(bareTime);
  state.counters["quads"] = scene.lastStats().quads;
  state.counters["calls"] = scene.lastStats().geometryCalls;
  state.SetLabel(w.description + (present ? ", present" : ", read one pixel"));
}

void BM_WindowTrackOverBare(benchmark::State& state) {
  Window& w = SharedWindow();
  if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
  Compare(
      state, w, *w.trackScene, [&] { w.trackScene->Render(w.track.world(), TrackView::kArea); },
      [&] { w.track.DrawBare(w.renderer, w.trackScene->atlas().Acquire(TrackView::kSprites[0])); });
}
BENCHMARK(BM_WindowTrackOverBare)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WindowShowcaseOverBare(benchmark::State& state) {
  Window& w = SharedWindow();
  if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
  Compare(
      state, w, *w.showcaseScene, [&] { w.showcaseScene->Render(w.showcase, TrackView::kArea); },
      [&] { w.DrawShowcaseBare(); });
}
BENCHMARK(BM_WindowShowcaseOverBare)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
