/*
 * Rasterises SVG sprites on demand into shared texture pages and hands out the regions to draw
 * them from. Acquire answers from its cache or loads the file and calls Rasterise, which uses
 * Place to find room in a page; a sprite that cannot be loaded gets the shared checker texture
 * instead. Sharpen rasterises again from the SVG text kept in the entry when a sprite is shown
 * larger than its raster. The page size must be settled before the first placement, since every
 * page and texture coordinate depends on it.
 */
#include "desktop/render/SpriteAtlas.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "desktop/render/TexturePixels.h"
#include "engine/Assets.h"
#include "platform/Log.h"

namespace tp::desktop {

namespace {

// The constructor cuts 1.5 pixels from each edge when sampling, so a side of 4 leaves a one-pixel
// span in the middle.
constexpr int kSolidSide = 4;
constexpr int kCheckerCells = 4;

// Same rule as sprite names read from data: stay inside the sprite folder.
bool SafeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  // Compares whole path components: "a..b" passes, "ui/../x" does not.
  for (const auto& part : std::filesystem::path(name))
    if (part == "..") return false;
  return true;
}

}  // namespace

SpriteAtlas::SpriteAtlas(SDL_Renderer* renderer, std::filesystem::path extraRoot)
    : renderer_(renderer), extraRoot_(std::move(extraRoot)), pageSize_(kPageSize) {
  // Pages are square, so the smaller of the two texture limits applies; a limit of 0 leaves the
  // size alone.
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    if (info.max_texture_width > 0) pageSize_ = std::min(pageSize_, info.max_texture_width);
    if (info.max_texture_height > 0) pageSize_ = std::min(pageSize_, info.max_texture_height);
  }
  // The checker is drawn with nearest sampling so its cells stay sharp at any size.
  checker_ = MakePageTexture(renderer_, kCheckerCells, kCheckerCells, SDL_ScaleModeNearest);
  if (checker_) {
    std::vector<Uint32> cells;
    for (int y = 0; y < kCheckerCells; ++y)
      for (int x = 0; x < kCheckerCells; ++x)
        cells.push_back((x + y) % 2 ? PixelBytes(0, 0, 0, 255) : PixelBytes(255, 0, 255, 255));
    SDL_UpdateTexture(checker_, nullptr, cells.data(), kCheckerCells * 4);
  } else {
    Log().error("sprite atlas: cannot make the placeholder texture: {}", SDL_GetError());
  }
  Page* page = nullptr;
  PackedRect where;
  // The first placement opens the first page, so the white patch shares a texture with the sprites
  // placed there.
  if (Place(kSolidSide, kSolidSide, page, where)) {
    FillTexture(page->texture, {where.x, where.y, where.width, where.height}, PixelBytes(255, 255, 255, 255));
    // Sample the middle of the patch only: its edges border transparent padding.
    const float p = static_cast<float>(pageSize_);
    solid_.texture = page->texture;
    solid_.u0 = (static_cast<float>(where.x) + 1.5f) / p;
    solid_.v0 = (static_cast<float>(where.y) + 1.5f) / p;
    solid_.u1 = (static_cast<float>(where.x + where.width) - 1.5f) / p;
    solid_.v1 = (static_cast<float>(where.y + where.height) - 1.5f) / p;
    solid_.rasterSide = kSolidSide;
  } else {
    // SceneRenderer checks this flag and fills the background instead of drawing it as a quad.
    solid_.texture = checker_;
    solid_.placeholder = true;
  }
}

SpriteAtlas::~SpriteAtlas() {
  // Entries and solid_ only borrow these textures, so each one is destroyed once, through its page
  // or as the checker.
  for (Page& page : pages_) SDL_DestroyTexture(page.texture);
  if (checker_) SDL_DestroyTexture(checker_);
}

SpriteAtlas::Page* SpriteAtlas::NewPage() {
  SDL_Texture* texture = MakePageTexture(renderer_, pageSize_, pageSize_, SDL_ScaleModeLinear);
  if (!texture) {
    Log().error("sprite atlas: cannot make a {}x{} texture page: {}", pageSize_, pageSize_, SDL_GetError());
    return nullptr;
  }
  // Static textures start undefined; the padding between sprites must be transparent.
  FillTexture(texture, {0, 0, pageSize_, pageSize_}, PixelBytes(0, 0, 0, 0));
  pages_.push_back({texture, ShelfPacker(pageSize_, pageSize_, kPadding)});
  return &pages_.back();
}

std::optional<SpriteAtlas::Area> SpriteAtlas::ReserveArea(int width, int height) {
  Page* page = nullptr;
  PackedRect where;
  // The packer has no way to give space back, so the area stays reserved for as long as the page
  // lives.
  if (!Place(width, height, page, where)) return std::nullopt;
  return Area{page->texture, where.x, where.y, where.width, where.height, pageSize_};
}

bool SpriteAtlas::Place(int width, int height, Page*& page, PackedRect& where) {
  // Earlier pages are tried first, since one that refused a large sprite may still have room for a
  // small one.
  for (Page& p : pages_)
    if (auto placed = p.packer.Insert(width, height)) {
      page = &p;
      where = *placed;
      return true;
    }
  Page* fresh = NewPage();
  if (!fresh) return false;
  auto placed = fresh->packer.Insert(width, height);
  // Even an empty page refuses a side longer than pageSize_ minus twice kPadding. On failure page
  // and where are not set, so callers must check the result.
  if (!placed) return false;
  page = fresh;
  where = *placed;
  return true;
}

int SpriteAtlas::RasterSideFor(float aspect, float displayWidth, float displayHeight) {
  // Zero, negative and NaN proportions count as square, which keeps the divisions below defined.
  if (!(aspect > 0)) aspect = 1;
  // The raster's longer side is `side`; its width is side * min(aspect, 1)
  // and its height side * min(1 / aspect, 1).
  const float needed = std::max(std::abs(displayWidth) / std::min(aspect, 1.0f),
                                std::abs(displayHeight) / std::min(1.0f / aspect, 1.0f));
  // Doubling means a slowly growing sprite is rasterised at a few sizes only. Aspect 2 shown at
  // 200 x 100 needs 200 by either measure, so the side doubles until it reaches 200 or the
  // maximum.
  int side = kMinRasterSide;
  while (side < kMaxRasterSide && static_cast<float>(side) < needed) side *= 2;
  return side;
}

// With no display size the raster starts at kMinRasterSide; Sharpen can enlarge it later.
AtlasSprite& SpriteAtlas::Acquire(const std::string& name) { return Acquire(name, 0, 0); }

AtlasSprite& SpriteAtlas::Acquire(const std::string& name, float displayWidth, float displayHeight) {
  // A cached sprite is returned whatever size is asked for; getting a larger raster is left to
  // Sharpen. Placeholders are cached too, so a missing file is looked up and logged once per name.
  if (auto it = entries_.find(name); it != entries_.end()) return it->second;
  Entry& entry = entries_[name];
  entry.name = name;
  if (!SafeName(name)) {
    Log().warn("sprite \"{}\": not a sprite name (it leaves the sprite folder); drawing a placeholder", LogQuote(name));
    MakePlaceholder(entry);
    return entry;
  }
  std::optional<std::filesystem::path> file = Assets::Locate("Sprites/" + name + ".svg");
  std::error_code ec;
  if (!file && !extraRoot_.empty())
    if (auto candidate = extraRoot_ / "Sprites" / (name + ".svg"); std::filesystem::is_regular_file(candidate, ec))
      file = candidate;
  if (!file) {
    Log().warn("sprite \"{}\": no file Sprites/{}.svg; drawing a placeholder", LogQuote(name), LogQuote(name));
    MakePlaceholder(entry);
    return entry;
  }
  std::optional<std::string> text = Assets::ReadFile(*file);
  if (!text) {
    Log().warn("sprite \"{}\": cannot read {}; drawing a placeholder", name, file->string());
    MakePlaceholder(entry);
    return entry;
  }
  entry.svg = std::move(*text);
  // The proportions are unknown before the first raster, so 1 is assumed. A wide image fitted by
  // height may come out too small here, and Sharpen corrects that with the measured aspect.
  if (!Rasterise(entry, RasterSideFor(1, displayWidth, displayHeight))) {
    Log().warn("sprite \"{}\": {} does not read as an SVG image ({}); drawing a placeholder", name, file->string(),
               IMG_GetError());
    // The text is no longer needed, because Sharpen returns early for a placeholder.
    entry.svg.clear();
    MakePlaceholder(entry);
  }
  return entry;
}

void SpriteAtlas::MakePlaceholder(Entry& entry) {
  entry.texture = checker_;
  entry.u0 = entry.v0 = 0;
  entry.u1 = entry.v1 = 1;
  entry.aspect = 1;
  entry.rasterSide = 0;
  entry.placeholder = true;
}

void SpriteAtlas::Sharpen(AtlasSprite& sprite, float displayWidth, float displayHeight) {
  if (sprite.placeholder || sprite.rasterSide >= kMaxRasterSide) return;
  const int side = RasterSideFor(sprite.aspect, displayWidth, displayHeight);
  if (side <= sprite.rasterSide) return;
  // Relies on the sprite being one that Acquire returned, and so the base part of an Entry.
  Entry& entry = static_cast<Entry&>(sprite);
  if (!Rasterise(entry, side)) {
    // Keep the smaller raster, and do not try again every frame.
    Log().warn("sprite \"{}\": cannot rasterise at {} pixels ({}); keeping {} pixels", LogQuote(entry.name), side,
               SDL_GetError(), entry.rasterSide);
    entry.rasterSide = kMaxRasterSide;
  }
}

bool SpriteAtlas::Rasterise(Entry& entry, int side) {
  // The stream reads entry.svg in place without copying it, so the text must not change until the
  // stream is closed.
  SDL_RWops* rw = SDL_RWFromConstMem(entry.svg.data(), static_cast<int>(entry.svg.size()));
  if (!rw) return false;
  SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, side, side);  // fits in side x side, keeping the aspect
  SDL_RWclose(rw);
  ++rasterisations_;
  if (!raw) return false;
  // SDL_UpdateTexture copies the bytes without converting them, so the surface must already be in
  // the page's pixel format.
  SDL_Surface* surface =
      raw->format->format == kPagePixelFormat ? raw : SDL_ConvertSurfaceFormat(raw, kPagePixelFormat, 0);
  // Also frees the original when conversion failed, since a null surface differs from raw.
  if (surface != raw) SDL_FreeSurface(raw);
  if (!surface) return false;
  bool ok = false;
  Page* page = nullptr;
  PackedRect where;
  // A sharpened sprite gets a new place and its old pixels stay where they are, so quads already
  // queued with the old coordinates still draw correctly.
  if (surface->w > 0 && surface->h > 0 && Place(surface->w, surface->h, page, where)) {
    const SDL_Rect rect{where.x, where.y, where.width, where.height};
    SDL_LockSurface(surface);
    ok = SDL_UpdateTexture(page->texture, &rect, surface->pixels, surface->pitch) == 0;
    SDL_UnlockSurface(surface);
  }
  // The entry changes only after a successful upload, so a failed Sharpen leaves the previous
  // raster usable.
  if (ok) {
    const float p = static_cast<float>(pageSize_);
    entry.texture = page->texture;
    // Half a pixel in from each edge puts the coordinates on pixel centres, so linear filtering
    // does not blend in the transparent padding: 64 pixels placed at x 2 are sampled from 2.5 to
    // 65.5.
    entry.u0 = (static_cast<float>(where.x) + 0.5f) / p;
    entry.v0 = (static_cast<float>(where.y) + 0.5f) / p;
    entry.u1 = (static_cast<float>(where.x + where.width) - 0.5f) / p;
    entry.v1 = (static_cast<float>(where.y + where.height) - 0.5f) / p;
    // The larger raster measures the SVG's proportions more finely.
    entry.aspect = static_cast<float>(surface->w) / static_cast<float>(surface->h);
    entry.rasterSide = std::max(surface->w, surface->h);
    entry.placeholder = false;
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace tp::desktop
