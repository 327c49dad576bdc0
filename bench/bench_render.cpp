// Cost of drawing against bare SDL_RenderGeometry, in software, paired in one
// loop (Paired.h).
//
// BM_LevelRenderOverBare/<level>: a real level as it is in play: its
// template placed by the LevelLoader, every object in the scene, the play
// scene's camera (orthographic size 4.2) at the level's start, so most of the
// level is off screen. Engine side: SceneRenderer::Render into a 720x1280
// software renderer on an offscreen surface, then SDL_RenderFlush (the
// software renderer rasterises on flush). Baseline: what a hand-written
// program that knows what is in view draws: the background fill and exactly
// the visible quads (same atlas textures, coordinates, colours and order),
// their corners computed from the sprites' world poses each frame, in one
// SDL_RenderGeometry call per run of one texture, then the same flush. The
// target is a ratio of at most 1.2.
//
// BM_SceneOverBare/<pixels>: the 500-sprite track view (TrackView.h, all in
// view) with tiles <pixels> wide on screen against the same 500 quads in one
// SDL_RenderGeometry call. 40-pixel tiles are the size in a level (filling
// pixels dominates); 4-pixel tiles show the renderer's own per-sprite cost
// (walking the scene, sorting, building vertices).
//
// The same comparison in a real window (OpenGL under Xvfb) is in
// bench_render_window.cpp.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "Paired.h"
#include "TrackView.h"
#include "app/ProjectSettings.h"
#include "app/Registration.h"
#include "desktop/render/SceneRenderer.h"
#include "desktop/render/SpriteAtlas.h"
#include "desktop/render/ViewTransform.h"
#include "engine/Assets.h"
#include "level/LevelLoader.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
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

void BM_SceneOverBare(benchmark::State& state) {
  Bench& b = Shared();
  const int pixels = static_cast<int>(state.range(0));
  b.track.SetTilePixels(static_cast<float>(pixels));
  const bench::PairedTimes t = bench::RunPaired(
      state, bench::Clock::kCpu, 5, [&] { b.RenderScene(); }, [&] { b.RenderBare(); });
  b.track.SetTilePixels(TrackView::kTilePixels);
  bench::Report(bench::RatioRow("render track view / bare",
                                std::to_string(b.track.sprites()) + " sprites of " + std::to_string(pixels) + " px", t,
                                0));
}
BENCHMARK(BM_SceneOverBare)->Arg(40)->Arg(4)->Iterations(200)->Unit(benchmark::kMicrosecond);

// A real level in the scene, as the game has it in play; see the top of the file.
class LevelView {
 public:
  static constexpr float kOrthoSize = 4.2f;  // the play scene's camera

  explicit LevelView(int level) {
    RegisterAllComponents();
    Assets::SetOverrideRoot(std::nullopt);
    Assets::ClearCaches();
    Physics2D::ResetLayerCollisionMatrix();
    if (std::string err = LoadProjectSettings(); !err.empty()) error_ = "project settings: " + err;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, TrackView::kWidth, TrackView::kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    Screen::SetSize(TrackView::kWidth, TrackView::kHeight);
    world_.MakeCurrent();
    LevelLoader& loader = world_.CreateObject("loader").AddComponent<LevelLoader>();
    world_.Step(1.0 / 60);
    loader.InitiateLevel("Level" + std::to_string(level));
    world_.Step(1.0 / 60);
    GameObject* root = nullptr;
    for (GameObject* o : world_.FindGameObjectsWithTag("Level")) root = o;
    if (!root) {
      error_ = "level " + std::to_string(level) + " placed nothing";
      return;
    }
    const Vector3 at = root->transform().position();
    GameObject& eye = world_.CreateObject("Main Camera");
    eye.tag = "MainCamera";
    eye.transform().SetPosition({at.x, at.y, -10});
    camera_ = &eye.AddComponent<Camera>();
    camera_->orthographicSize = kOrthoSize;
    scene_ = std::make_unique<SceneRenderer>(renderer_, std::filesystem::path());
    scene_->Render(world_, TrackView::kArea);  // rasterise once, as the first frame of a level does
    SDL_RenderFlush(renderer_);
    FindVisible();
  }
  ~LevelView() {
    scene_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  LevelView(const LevelView&) = delete;
  LevelView& operator=(const LevelView&) = delete;

  const std::string& error() const { return error_; }
  int sprites() const { return sprites_; }
  int visible() const { return static_cast<int>(quads_.size()); }
  int engineQuads() const { return scene_->lastStats().quads; }

  void RenderScene() {
    scene_->Render(world_, TrackView::kArea);
    SDL_RenderFlush(renderer_);
  }

  void RenderBare() {
    const Transform& eye = camera_->transform();
    const ViewTransform view(eye.position().xy(), eye.eulerZ(), camera_->orthographicSize,
                             static_cast<float>(TrackView::kWidth), static_cast<float>(TrackView::kHeight));
    SDL_SetRenderDrawColor(renderer_, background_.r, background_.g, background_.b, 255);
    SDL_RenderFillRect(renderer_, nullptr);
    vertices_.clear();
    indices_.clear();
    SDL_Texture* texture = quads_.empty() ? nullptr : quads_.front().texture;
    auto flush = [&] {
      if (!indices_.empty())
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
      vertices_.clear();
      indices_.clear();
    };
    for (const Quad& q : quads_) {
      if (q.texture != texture) {
        flush();
        texture = q.texture;
      }
      const QuadCorners c = view.SpriteCorners(q.position, q.degrees, q.scale, {q.aspect, 1});
      const int base = static_cast<int>(vertices_.size());
      vertices_.push_back({c[0], q.color, {q.u0, q.v0}});
      vertices_.push_back({c[1], q.color, {q.u1, q.v0}});
      vertices_.push_back({c[2], q.color, {q.u1, q.v1}});
      vertices_.push_back({c[3], q.color, {q.u0, q.v1}});
      for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
    flush();
    SDL_RenderFlush(renderer_);
  }

 private:
  struct Quad {
    SDL_Texture* texture;
    Vector2 position, scale;
    float degrees, aspect;
    float u0, v0, u1, v1;
    SDL_Color color;
    int order;
  };

  // Once, untimed: which sprites the camera sees, found the way the game's
  // renderer finds them, kept in drawing order.
  void FindVisible() {
    const Color bg = camera_->backgroundColor;
    background_ = QuadBatch::ToSdl(bg);
    const Transform& eye = camera_->transform();
    const ViewTransform view(eye.position().xy(), eye.eulerZ(), camera_->orthographicSize,
                             static_cast<float>(TrackView::kWidth), static_cast<float>(TrackView::kHeight));
    std::vector<GameObject*> stack = world_.Roots();
    std::reverse(stack.begin(), stack.end());  // popped in the world's order
    std::vector<std::pair<int, Quad>> found;   // creation order, for a stable sort
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (!o->activeSelf()) continue;
      const Transform& t = o->transform();
      for (int i = t.childCount() - 1; i >= 0; --i) stack.push_back(&t.GetChild(i).gameObject());
      for (SpriteRenderer* r : o->GetComponents<SpriteRenderer>()) {
        ++sprites_;
        if (!r->enabled() || !r->sprite || !(r->color.a > 0)) continue;
        if (!camera_->DrawsAt(o->layer(), t.position())) continue;
        const float unit = view.pixelsPerUnit();
        const Vector2 scale = t.lossyScale().xy();
        AtlasSprite& s = scene_->atlas().Acquire(r->sprite.name, scale.x * unit, scale.y * unit);
        const QuadCorners c = view.SpriteCorners(t.position().xy(), t.eulerZ(), scale, {s.aspect, 1});
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const SDL_FPoint& p : c) {
          x0 = std::min(x0, p.x);
          x1 = std::max(x1, p.x);
          y0 = std::min(y0, p.y);
          y1 = std::max(y1, p.y);
        }
        if (x1 < 0 || y1 < 0 || x0 > TrackView::kWidth || y0 > TrackView::kHeight) continue;
        float u0 = s.u0, u1 = s.u1, v0 = s.v0, v1 = s.v1;
        if (r->flipX) std::swap(u0, u1);
        if (r->flipY) std::swap(v0, v1);
        found.push_back({static_cast<int>(found.size()),
                         {s.texture, t.position().xy(), scale, t.eulerZ(), s.aspect, u0, v0, u1, v1,
                          QuadBatch::ToSdl(r->color), r->sortingOrder}});
      }
    }
    // The walk above is depth first like the renderer's; the renderer sorts
    // by sorting order only, keeping the walk's order within one.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
    for (auto& [index, q] : found) quads_.push_back(q);
  }

  World world_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  Camera* camera_ = nullptr;
  std::string error_;
  std::vector<Quad> quads_;
  int sprites_ = 0;
  SDL_Color background_{0, 0, 0, 255};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

void BM_LevelRenderOverBare(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  LevelView view(level);
  bench::Row row;
  if (view.error().empty()) {
    const bench::PairedTimes t = bench::RunPaired(
        state, bench::Clock::kCpu, 5, [&] { view.RenderScene(); }, [&] { view.RenderBare(); });
    row = bench::RatioRow("render level / bare",
                          "level " + std::to_string(level) + ", " + std::to_string(view.visible()) + "/" +
                              std::to_string(view.sprites()) + " visible",
                          t, 1.2);
    if (view.engineQuads() != view.visible())
      row.note = "the renderer drew " + std::to_string(view.engineQuads()) + " quads, the bare side " +
                 std::to_string(view.visible());
    state.counters["sprites"] = view.sprites();
    state.counters["visible"] = view.visible();
  } else {
    for (auto _ : state) {
    }
    row.benchmark = "render level / bare";
    row.sizes = "level " + std::to_string(level);
    row.note = view.error();
  }
  bench::Report(row);
}
BENCHMARK(BM_LevelRenderOverBare)->Arg(1)->Arg(60)->Arg(145)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
