// Cost of drawing a track view against bare SDL_RenderGeometry.
//
// BM_SceneRender: SceneRenderer::Render of a world with a camera and 500
// sprites (three sprite names, two sorting orders, all in view: 20 columns by
// 25 rows of half-unit tiles) into a 720x1280 software renderer on an
// offscreen surface, then SDL_RenderFlush (the software renderer rasterises
// on flush).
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
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/render/SceneRenderer.h"
#include "desktop/render/SpriteAtlas.h"
#include "engine/World.h"
#include "platform/Camera.h"
#include "platform/Rendering.h"
#include "platform/UI.h"

namespace {

using namespace tp;
using namespace tp::desktop;

constexpr int kWidth = 720, kHeight = 1280;
constexpr int kColumns = 20, kRows = 25;  // 500 sprites
constexpr float kOrthoSize = 8;           // 80 pixels per unit
constexpr float kSpacingX = 0.44f, kSpacingY = 0.62f, kTrackTilePixels = 40;
const char* const kSprites[] = {"BenchTrack/Tile", "BenchTrack/Arrow", "BenchTrack/Gem"};

std::string TileSvg(const char* fill, const char* mark) {
  return std::string(
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">") +
         "<rect x=\"4\" y=\"4\" width=\"92\" height=\"92\" rx=\"12\" fill=\"" + fill + "\"/>" +
         "<circle cx=\"50\" cy=\"50\" r=\"26\" fill=\"" + mark + "\"/></svg>";
}

// One software renderer, one world and one scene renderer for every benchmark.
struct Bench {
  Bench() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tp-bench-render-XXXXXX").string();
    root = mkdtemp(pattern.data()) ? std::filesystem::path(pattern)
                                   : std::filesystem::temp_directory_path() / "tp-bench-render";
    const std::string svgs[] = {TileSvg("#d9c9a3", "#8a7350"), TileSvg("#d9c9a3", "#e04040"),
                                TileSvg("#00000000", "#40c0ff")};
    for (int i = 0; i < 3; ++i) {
      const auto file = root / "Sprites" / (std::string(kSprites[i]) + ".svg");
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file) << svgs[i];
    }
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    Screen::SetSize(kWidth, kHeight);

    GameObject& eye = world.CreateObject("Main Camera");
    eye.tag = "MainCamera";
    eye.transform().SetPosition({0, 0, -10});
    eye.AddComponent<Camera>().orthographicSize = kOrthoSize;
    GameObject& track = world.CreateObject("Track");
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        const int i = row * kColumns + column;
        GameObject& tile = world.CreateObject("Tile", &track.transform());
        const Vector2 at{(static_cast<float>(column) - (kColumns - 1) * 0.5f) * kSpacingX,
                         (static_cast<float>(row) - (kRows - 1) * 0.5f) * kSpacingY};
        tile.transform().SetPosition({at.x, at.y, 0});
        SpriteRenderer& r = tile.AddComponent<SpriteRenderer>();
        r.sprite.name = kSprites[i % 3];
        r.sortingOrder = i % 3 == 2 ? 1 : 0;  // gems over tiles
        positions.push_back(at);
        tiles.push_back(&tile);
      }
    SetTilePixels(kTrackTilePixels);
    scene = std::make_unique<SceneRenderer>(renderer, root);
    scene->Render(world, kArea);  // rasterise once, as the first frame of a level does
  }
  ~Bench() {
    scene.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  void SetTilePixels(float pixels) {
    tileScale = pixels / (kHeight / (2 * kOrthoSize));
    for (GameObject* tile : tiles) tile->transform().SetLocalScale({tileScale, tileScale, 1});
  }

  void RenderScene() {
    scene->Render(world, kArea);
    SDL_RenderFlush(renderer);
  }

  // What a hand-written loop does for the same picture.
  void RenderBare() {
    const AtlasSprite& sprite = scene->atlas().Acquire(kSprites[0]);
    const float ppu = kHeight / (2 * kOrthoSize), half = tileScale * 0.5f * ppu;
    vertices.clear();
    indices.clear();
    const SDL_Color white{255, 255, 255, 255};
    for (const Vector2& p : positions) {
      const float cx = kWidth * 0.5f + p.x * ppu, cy = kHeight * 0.5f - p.y * ppu;
      const int base = static_cast<int>(vertices.size());
      vertices.push_back({{cx - half, cy - half}, white, {sprite.u0, sprite.v0}});
      vertices.push_back({{cx + half, cy - half}, white, {sprite.u1, sprite.v0}});
      vertices.push_back({{cx + half, cy + half}, white, {sprite.u1, sprite.v1}});
      vertices.push_back({{cx - half, cy + half}, white, {sprite.u0, sprite.v1}});
      for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    SDL_SetRenderDrawColor(renderer, 49, 77, 121, 255);
    SDL_RenderFillRect(renderer, nullptr);
    SDL_RenderGeometry(renderer, sprite.texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    SDL_RenderFlush(renderer);
  }

  static constexpr Viewport kArea{0, 0, kWidth, kHeight};
  std::filesystem::path root;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  World world;
  std::unique_ptr<SceneRenderer> scene;
  std::vector<Vector2> positions;
  std::vector<GameObject*> tiles;
  float tileScale = 0;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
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
  state.counters["quads"] = static_cast<double>(b.positions.size());
}
BENCHMARK(BM_BareGeometry)->Unit(benchmark::kMicrosecond);

void BM_SceneOverBare(benchmark::State& state) {
  Bench& b = Shared();
  b.SetTilePixels(static_cast<float>(state.range(0)));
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
  b.SetTilePixels(kTrackTilePixels);
}
BENCHMARK(BM_SceneOverBare)->Arg(40)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
