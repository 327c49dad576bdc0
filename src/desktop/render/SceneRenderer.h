// Draws one frame of a world with an SDL renderer: the sprites through the
// main camera, then every UI canvas on top. The front end calls Render from
// the world's render callback, once per frame, with the letterboxed game area.
//
// Lifetime: a SceneRenderer owns textures made from `renderer` (sprite atlas
// pages, rendered labels); destroy it before the renderer. It keeps no
// pointer into any world between Render calls.
#pragma once

#include <filesystem>
#include <memory>

struct SDL_Renderer;

namespace tp {
class World;
}

namespace tp::desktop {

class SpriteAtlas;
class TextCache;
class QuadBatch;
class WorldRenderer;
class UiRenderer;

// The letterboxed game area in output pixels (origin top-left of the output).
struct Viewport {
  int x, y, width, height;
};

class SceneRenderer {
 public:
  // `spritesRoot` is an assets folder (holding Sprites/<name>.svg) searched
  // after the asset roots of Assets::Locate (the --assets override first,
  // then the built-in folder); empty for none.
  // How the background colour is laid down: as the batch's first quad, in
  // the sprites' call (what a GPU wants: a call fewer), or as a rectangle
  // fill of its own (what a software renderer wants: a fill is far cheaper
  // there than a textured quad over the whole area). ByRenderer picks the
  // fill for SDL's software renderer and the quad for any other.
  enum class Background { ByRenderer, Quad, Fill };
  SceneRenderer(SDL_Renderer* renderer, std::filesystem::path spritesRoot,
                Background background = Background::ByRenderer);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws the world through its main camera (background colour first), then every canvas on top;
  // the world need not be current (it is made current while it is drawn).
  // Draws only inside `viewport`; the renderer's viewport, clip rectangle,
  // draw colour and blend mode are as they were when the call returns.
  // UI rectangles are laid out for Screen's size and stretched to the
  // viewport when the two differ (the front end keeps them equal).
  void Render(tp::World& world, const Viewport& viewport);
  // The way this renderer lays down the background (never ByRenderer).
  Background background() const { return background_; }

  // For tests and benchmarks: number of SDL_RenderGeometry calls and quads in the last Render.
  struct Stats {
    int geometryCalls = 0;
    int quads = 0;  // the sprites' and the UI's; the background is not counted
  };
  Stats lastStats() const { return stats_; }

  // The sprite atlas and the label cache, for tests (rasterisations, renders).
  SpriteAtlas& atlas() { return *atlas_; }
  TextCache& labels() { return *text_; }

 private:
  SDL_Renderer* renderer_;
  std::unique_ptr<SpriteAtlas> atlas_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<QuadBatch> batch_;
  std::unique_ptr<WorldRenderer> world_;
  std::unique_ptr<UiRenderer> ui_;
  Background background_;
  Stats stats_;
};

}  // namespace tp::desktop
