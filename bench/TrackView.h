// The track view the render benchmarks draw, for a 720x1280 game area: a
// world with a camera and 500 sprites (three sprite names, two sorting
// orders, all in view: 20 columns by 25 rows of tiles), and the same picture
// drawn the way a hand-written SDL program would: the same pixel rectangles,
// all from one atlas texture, in one SDL_RenderGeometry call, over the same
// background fill.
//
// Lifetime: the sprites live in a temporary folder of their own, written by
// the constructor and removed by the destructor; give spritesRoot() to the
// SceneRenderer that draws world().
#pragma once

#include <SDL.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/render/SceneRenderer.h"
#include "desktop/render/SpriteAtlas.h"
#include "engine/World.h"
#include "platform/Camera.h"
#include "platform/Rendering.h"

namespace tp::bench {

class TrackView {
 public:
  static constexpr int kWidth = 720, kHeight = 1280;
  static constexpr desktop::Viewport kArea{0, 0, kWidth, kHeight};
  static constexpr float kTilePixels = 40;  // a tile's width on screen in a level
  static constexpr const char* kSprites[] = {"BenchTrack/Tile", "BenchTrack/Arrow", "BenchTrack/Gem"};

  TrackView() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tp-bench-render-XXXXXX").string();
    root_ = mkdtemp(pattern.data()) ? std::filesystem::path(pattern)
                                    : std::filesystem::temp_directory_path() / "tp-bench-render";
    const std::string svgs[] = {TileSvg("#d9c9a3", "#8a7350"), TileSvg("#d9c9a3", "#e04040"),
                                TileSvg("none", "#40c0ff")};
    for (int i = 0; i < 3; ++i) {
      const auto file = root_ / "Sprites" / (std::string(kSprites[i]) + ".svg");
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file) << svgs[i];
    }
    GameObject& eye = world_.CreateObject("Main Camera");
    eye.tag = "MainCamera";
    eye.transform().SetPosition({0, 0, -10});
    eye.AddComponent<Camera>().orthographicSize = kOrthoSize;
    GameObject& track = world_.CreateObject("Track");
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        const int i = row * kColumns + column;
        GameObject& tile = world_.CreateObject("Tile", &track.transform());
        const Vector2 at{(static_cast<float>(column) - (kColumns - 1) * 0.5f) * kSpacingX,
                         (static_cast<float>(row) - (kRows - 1) * 0.5f) * kSpacingY};
        tile.transform().SetPosition({at.x, at.y, 0});
        SpriteRenderer& r = tile.AddComponent<SpriteRenderer>();
        r.sprite.name = kSprites[i % 3];
        r.sortingOrder = i % 3 == 2 ? 1 : 0;  // gems over tiles
        positions_.push_back(at);
        tiles_.push_back(&tile);
      }
    SetTilePixels(kTilePixels);
  }
  ~TrackView() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TrackView(const TrackView&) = delete;
  TrackView& operator=(const TrackView&) = delete;

  World& world() { return world_; }
  const std::filesystem::path& spritesRoot() const { return root_; }
  int sprites() const { return static_cast<int>(positions_.size()); }

  // Tiles `pixels` wide on screen, from the next frame on (both pictures).
  void SetTilePixels(float pixels) {
    tileScale_ = pixels / kPixelsPerUnit;
    for (GameObject* tile : tiles_) tile->transform().SetLocalScale({tileScale_, tileScale_, 1});
  }

  // Queues the bare picture on `renderer` (viewport: the whole output):
  // builds the vertex array, fills the background, draws every tile with
  // `sprite`'s texture and coordinates in one SDL_RenderGeometry call.
  void DrawBare(SDL_Renderer* renderer, const desktop::AtlasSprite& sprite) {
    const float half = tileScale_ * 0.5f * kPixelsPerUnit;
    vertices_.clear();
    indices_.clear();
    const SDL_Color white{255, 255, 255, 255};
    for (const Vector2& p : positions_) {
      const float cx = kWidth * 0.5f + p.x * kPixelsPerUnit, cy = kHeight * 0.5f - p.y * kPixelsPerUnit;
      const int base = static_cast<int>(vertices_.size());
      vertices_.push_back({{cx - half, cy - half}, white, {sprite.u0, sprite.v0}});
      vertices_.push_back({{cx + half, cy - half}, white, {sprite.u1, sprite.v0}});
      vertices_.push_back({{cx + half, cy + half}, white, {sprite.u1, sprite.v1}});
      vertices_.push_back({{cx - half, cy + half}, white, {sprite.u0, sprite.v1}});
      for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
    SDL_SetRenderDrawColor(renderer, 49, 77, 121, 255);  // the camera's default background
    SDL_RenderFillRect(renderer, nullptr);
    SDL_RenderGeometry(renderer, sprite.texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
  }

 private:
  static constexpr int kColumns = 20, kRows = 25;  // 500 sprites
  static constexpr float kOrthoSize = 8;
  static constexpr float kPixelsPerUnit = kHeight / (2 * kOrthoSize);  // 80
  static constexpr float kSpacingX = 0.44f, kSpacingY = 0.62f;

  static std::string TileSvg(const char* fill, const char* mark) {
    return std::string(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 100\">") +
           "<rect x=\"4\" y=\"4\" width=\"92\" height=\"92\" rx=\"12\" fill=\"" + fill + "\"/>" +
           "<circle cx=\"50\" cy=\"50\" r=\"26\" fill=\"" + mark + "\"/></svg>";
  }

  std::filesystem::path root_;
  World world_;
  std::vector<Vector2> positions_;
  std::vector<GameObject*> tiles_;
  float tileScale_ = 0;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace tp::bench
