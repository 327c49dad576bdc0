#include "desktop/render/TextCache.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <vector>

#include "desktop/render/TexturePixels.h"
#include "platform/Log.h"

namespace tp::desktop {

namespace {

constexpr const char* kFontFamily = "DejaVu Sans";
#ifdef __EMSCRIPTEN__
// The browser build carries the font in its data, here.
constexpr const char* kDebianFont = TP_WEB_FONT;

std::optional<std::filesystem::path> AskFontconfig() { return std::nullopt; }
#else
constexpr const char* kDebianFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::optional<std::filesystem::path> AskFontconfig() {
  if (!FcInit()) return std::nullopt;
  std::optional<std::filesystem::path> found;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontFamily));
  if (!pattern) return std::nullopt;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    // fontconfig always offers something; only the family we asked for has the metrics we lay out for.
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(family)) == kFontFamily &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
      found = std::filesystem::path(reinterpret_cast<const char*>(file));
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}
#endif

}  // namespace

// The search runs once per process and its result is shared by all caches, including the result
// that no font was found.
const std::optional<std::filesystem::path>& TextCache::FontFile() {
  static const std::optional<std::filesystem::path> file = [] {
    // Debian's fonts-dejavu-core puts the font here; asking fontconfig costs
    // a good part of the start-up, so it is asked only where the file is not.
    std::error_code ec;
    if (std::filesystem::is_regular_file(kDebianFont, ec)) return std::optional<std::filesystem::path>(kDebianFont);
    if (auto fc = AskFontconfig(); fc && std::filesystem::is_regular_file(*fc, ec)) return fc;
    return std::optional<std::filesystem::path>();
  }();
  return file;
}

TextCache::TextCache(SDL_Renderer* renderer, std::optional<Area> area) : renderer_(renderer) {
  if (area && area->texture) {
    page_ = *area;
    packer_ = ShelfPacker(page_.width, page_.height, kPadding);
  }
  // TTF_Init counts its callers; each cache pairs it with one TTF_Quit.
  ttfReady_ = TTF_Init() == 0;
  if (!ttfReady_) Log().error("text: SDL_ttf does not start ({}); labels are not drawn", TTF_GetError());
}

TextCache::~TextCache() {
  for (auto& [owner, entry] : labels_) Free(entry);
  if (ownsPage_) SDL_DestroyTexture(page_.texture);
  for (auto& [size, open] : fonts_) TTF_CloseFont(open.font);
  if (ttfReady_) TTF_Quit();
}

TTF_Font* TextCache::FontOfSize(int pixelSize) {
  if (auto it = fonts_.find(pixelSize); it != fonts_.end()) {
    it->second.lastUsed = renders_;
    return it->second.font;
  }
  if (!ttfReady_) return nullptr;
  const auto& file = FontFile();
  if (!file) {
    if (!fontLogged_)
      Log().error("text: no \"{}\" font (fontconfig, {}); labels are not drawn", kFontFamily, kDebianFont);
    fontLogged_ = true;
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(file->c_str(), pixelSize);
  if (!font) {
    if (!fontLogged_) Log().error("text: cannot open {}: {}; labels are not drawn", file->string(), TTF_GetError());
    fontLogged_ = true;
    return nullptr;
  }
  // Makes room before the new size is added, so the font about to be returned cannot be the one
  // closed.
  if (fonts_.size() >= kMaxOpenFonts) {
    auto oldest = std::min_element(fonts_.begin(), fonts_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
  fonts_.emplace(pixelSize, OpenFont{font, renders_});
  return font;
}

void TextCache::Free(Entry& entry) {
  if (entry.ownTexture && entry.label.texture) SDL_DestroyTexture(entry.label.texture);
  entry.label = {};
  entry.ownTexture = false;
}

bool TextCache::OpenPage() {
  if (page_.texture) return true;
  // Drawn one to one, so nearest sampling shows exactly the rendered pixels.
  SDL_Texture* texture = MakePageTexture(renderer_, kPageSize, kPageSize, SDL_ScaleModeNearest);
  if (!texture) {
    Log().error("text: cannot make a {}x{} label page: {}", kPageSize, kPageSize, SDL_GetError());
    return false;
  }
  FillTexture(texture, {0, 0, kPageSize, kPageSize}, PixelBytes(0, 0, 0, 0));
  page_ = {texture, 0, 0, kPageSize, kPageSize, kPageSize};
  ownsPage_ = true;
  packer_ = ShelfPacker(kPageSize, kPageSize, kPadding);
  return true;
}

bool TextCache::PlaceOnPage(SDL_Surface* surface, Label& label) {
  if (!OpenPage()) return false;
  const std::optional<PackedRect> where = packer_.Insert(surface->w, surface->h);
  if (!where) return false;
  const SDL_Rect rect{page_.x + where->x, page_.y + where->y, where->width, where->height};
  SDL_LockSurface(surface);
  const bool ok = SDL_UpdateTexture(page_.texture, &rect, surface->pixels, surface->pitch) == 0;
  SDL_UnlockSurface(surface);
  if (!ok) return false;
  const float p = static_cast<float>(page_.pageSize);
  label = {page_.texture,
           surface->w,
           surface->h,
           static_cast<float>(rect.x) / p,
           static_cast<float>(rect.y) / p,
           static_cast<float>(rect.x + rect.w) / p,
           static_cast<float>(rect.y + rect.h) / p};
  return true;
}

bool TextCache::Render(Entry& entry) {
  Free(entry);
  entry.pageGeneration = pageGeneration_;
  if (entry.key.text.empty()) return true;  // nothing to draw is not a failure
  TTF_Font* font = FontOfSize(std::clamp(entry.key.pixelSize, 1, kMaxPixelSize));
  if (!font) return false;
  ++renders_;
  TTF_SetFontWrappedAlign(font, entry.key.align == LineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                : entry.key.align == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                      : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, entry.key.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(std::max(entry.key.wrapWidth, 0)));
  if (!rendered) return false;
  SDL_Surface* surface =
      rendered->format->format == kPagePixelFormat ? rendered : SDL_ConvertSurfaceFormat(rendered, kPagePixelFormat, 0);
  if (surface != rendered) SDL_FreeSurface(rendered);
  if (!surface) return false;
  const int pageWidth = page_.texture ? page_.width : kPageSize, pageHeight = page_.texture ? page_.height : kPageSize;
  const bool fitsAPage = surface->w + 2 * kPadding <= pageWidth && surface->h + 2 * kPadding <= pageHeight;
  if (!fitsAPage) entry.pageGeneration = -1;
  bool ok = fitsAPage && PlaceOnPage(surface, entry.label);
  if (!ok) {
    // No room (the page is emptied after this frame) or too large for it: a texture of its own.
    if (fitsAPage && page_.texture) pageFull_ = true;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (texture) {
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      entry.label = {texture, surface->w, surface->h};
      entry.ownTexture = true;
      ok = true;
    }
  }
  SDL_FreeSurface(surface);
  return ok;
}

const TextCache::Label* TextCache::Get(SlotId owner, const TextKey& key) {
  auto [it, fresh] = labels_.try_emplace(owner);
  Entry& entry = it->second;
  entry.lastUsed = sweep_;
  // A label placed before the page was last emptied is placed again.
  const bool moved = entry.pageGeneration >= 0 && entry.pageGeneration != pageGeneration_;
  if (fresh || entry.key != key || moved) {
    entry.key = key;
    // A missing font is logged once by FontOfSize; anything else once per text that fails.
    if (!Render(entry) && !fontLogged_)
      Log().warn("text: cannot render \"{}\" at {} px: {}", key.text, key.pixelSize, TTF_GetError());
  }
  return entry.label.texture ? &entry.label : nullptr;
}

void TextCache::Sweep() {
  // The frame is drawn: nothing queued refers to the page any more, so a
  // full page may be emptied, its labels rendered onto it again when next
  // asked for. That helps only when the labels this frame drew would fit
  // again with room to spare: a page too small for the labels on the screen
  // would be emptied and filled and emptied every frame, every label
  // rendered again each time. Then the ones without room keep their own
  // textures until the screen changes.
  if (pageFull_) {
    pageFull_ = false;
    long inUse = 0;
    for (const auto& [owner, entry] : labels_)
      if (entry.lastUsed == sweep_ && entry.pageGeneration >= 0 && entry.label.texture)
        inUse += static_cast<long>(entry.label.width + 2 * kPadding) * (entry.label.height + 2 * kPadding);
    if (inUse * 2 <= static_cast<long>(page_.width) * page_.height) {
      packer_ = ShelfPacker(page_.width, page_.height, kPadding);
      ++pageGeneration_;
    }
  }
  ++sweep_;
  for (auto it = labels_.begin(); it != labels_.end();) {
    if (sweep_ - it->second.lastUsed <= kIdleSweeps) {
      ++it;
      continue;
    }
    Free(it->second);
    it = labels_.erase(it);
  }
}

}  // namespace tp::desktop
