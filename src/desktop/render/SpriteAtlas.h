// Sprites rasterised from SVG into a few shared texture pages, so a frame
// draws many sprites from one texture without uploading anything.
//
// A sprite is read from Sprites/<name>.svg (Assets::Locate first: the
// --assets override, then the built-in folder; then the extra root given
// here) the first time it is asked for, and rasterised again only when it
// must show larger than its raster: raster sizes are powers of two on the
// longer side, from kMinRasterSide to kMaxRasterSide, so a slow zoom costs a
// handful of rasterisations, never one per frame. Old rasters are left where
// they are (pages are never compacted); a full page opens another.
//
// A sprite that is missing or does not read as SVG is a magenta and black
// checker, logged once per name; it never fails the frame.
//
// Lifetime: the textures belong to the renderer given at construction; the
// atlas must be destroyed before it. References returned by Acquire stay
// valid for the atlas's lifetime.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/render/ShelfPacker.h"

namespace tp::desktop {

struct AtlasSprite {
  SDL_Texture* texture = nullptr;
  // Normalised texture coordinates of the raster, inset by half a texel so
  // filtering never reads the padding around it: u0, v0 top-left; u1, v1
  // bottom-right.
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  // The SVG's width over its height (1 for a placeholder).
  float aspect = 1;
  // Pixels on the longer side of the current raster (0 for a placeholder).
  int rasterSide = 0;
  bool placeholder = false;
};

class SpriteAtlas {
 public:
  // In a browser every draw call is a trip through JavaScript into WebGL, so
  // pages are 2048 pixels (16 MiB, in the GPU's memory): on a high-density
  // phone a frame's sprites and labels fit in one and draw in a call or two.
  // On the desktop calls cost next to nothing, and the texture memory of a
  // software renderer is the game's own: 1024 (4 MiB). Smaller where the
  // renderer's textures must be.
#ifdef __EMSCRIPTEN__
  static constexpr int kPageSize = 2048;
#else
  static constexpr int kPageSize = 1024;
#endif
  static constexpr int kPadding = 2;
  static constexpr int kMinRasterSide = 64;
  static constexpr int kMaxRasterSide = 512;

  SpriteAtlas(SDL_Renderer* renderer, std::filesystem::path extraRoot);
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  // The sprite `name`, read and rasterised at kMinRasterSide on first use.
  AtlasSprite& Acquire(const std::string& name);
  // The same, rasterised on first use at the size a display of displayWidth
  // x displayHeight pixels needs, as if the sprite were square (its aspect is
  // known only once it is rasterised): most sprites then need no Sharpen.
  AtlasSprite& Acquire(const std::string& name, float displayWidth, float displayHeight);
  // Rasterises `sprite` again when showing it stretched to displayWidth x
  // displayHeight pixels needs a larger raster than it has. Takes effect at
  // once: draw with the sprite's texture and coordinates after this call.
  void Sharpen(AtlasSprite& sprite, float displayWidth, float displayHeight);
  // A patch of opaque white, for plain rectangles tinted by vertex colour.
  const AtlasSprite& Solid() const { return solid_; }

  // A width x height part of a page for another user to fill (the labels),
  // so that what it holds draws in the same calls as the sprites; its
  // pixels start transparent. nullopt when no page can hold it.
  struct Area {
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    int pageSize = 0;  // the texture's side, for texture coordinates
  };
  std::optional<Area> ReserveArea(int width, int height);

  // The raster size for a sprite of `aspect` shown at displayWidth x
  // displayHeight pixels: the power of two on the longer side that covers
  // both, between kMinRasterSide and kMaxRasterSide.
  static int RasterSideFor(float aspect, float displayWidth, float displayHeight);

  int pageCount() const { return static_cast<int>(pages_.size()); }
  int pageSize() const { return pageSize_; }
  // SVG rasterisations so far (tests check that a frame does not add any).
  int rasterisations() const { return rasterisations_; }

 private:
  struct Page {
    SDL_Texture* texture;
    ShelfPacker packer;
  };
  // Every AtlasSprite handed out is the base of an Entry.
  struct Entry : AtlasSprite {
    std::string name;
    std::string svg;  // the file's text, kept to rasterise at a larger size
  };

  void MakePlaceholder(Entry& entry);
  bool Rasterise(Entry& entry, int side);
  // Room for a width x height image in some page, opening a page if needed.
  bool Place(int width, int height, Page*& page, PackedRect& where);
  Page* NewPage();

  SDL_Renderer* renderer_;
  std::filesystem::path extraRoot_;
  int pageSize_;
  std::vector<Page> pages_;
  SDL_Texture* checker_ = nullptr;
  AtlasSprite solid_;
  std::unordered_map<std::string, Entry> entries_;
  int rasterisations_ = 0;
};

}  // namespace tp::desktop
