// Labels rendered with SDL2_ttf (DejaVu Sans), one per Text component, kept
// from frame to frame on one shared texture page, so that the labels of a
// screen draw with one call: a part of a sprite atlas page when the cache is
// given one (then they draw in the sprites' calls), else a page of its own.
//
// A label is rendered in white and tinted when drawn, so a colour change
// (a fade, a highlight) costs nothing; it is rendered again only when what
// the glyphs look like changes: the text, the pixel size, the wrap width or
// the line alignment (TextKey). Labels not asked for during kIdleSweeps
// sweeps (their component is gone, or hidden a while) are freed.
//
// The page is filled shelf by shelf and never compacted while a frame is
// being drawn (what it holds may be queued for drawing). A label that finds
// no room gets a texture of its own, and the sweep after that frame empties
// the page, unless the labels that frame drew would take more than half of
// it (they would not fit again: the page would be refilled every frame);
// every label still in use is rendered onto an emptied page when next asked
// for. A label larger than the page always has a texture of its own.
//
// Lifetime: textures belong to the renderer given at construction; destroy
// the cache before it. A returned Label stays valid until the next Get for
// the same owner or the next Sweep.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "desktop/render/ShelfPacker.h"
#include "platform/Handle.h"

namespace tp::desktop {

enum class LineAlign { Left, Center, Right };

// What a label's pixels depend on.
struct TextKey {
  std::string text;
  int pixelSize = 14;
  int wrapWidth = 0;  // pixels; 0 breaks lines at newlines only
  LineAlign align = LineAlign::Left;
  bool operator==(const TextKey&) const = default;
};

class TextCache {
 public:
  static constexpr int kIdleSweeps = 120;
  static constexpr int kMaxPixelSize = 400;
  // Sizes open at once; a label whose size animates would otherwise open one font per frame.
  static constexpr size_t kMaxOpenFonts = 16;
  static constexpr int kPageSize = 1024;  // a page of its own: 4 MiB
  static constexpr int kPadding = 2;

  // Where the labels go: `width` x `height` pixels at x, y of a texture
  // `pageSize` pixels on a side, transparent to begin with.
  struct Area {
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    int pageSize = 0;
  };
  // Without an area the cache makes a page of its own with its first label.
  explicit TextCache(SDL_Renderer* renderer, std::optional<Area> area = std::nullopt);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  struct Label {
    SDL_Texture* texture = nullptr;        // white glyphs on transparent: the page, or the label's own
    int width = 0, height = 0;             // pixels, drawn one to one
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // where in `texture` (normalised; top-left, bottom-right)
  };
  // The label of `owner` (a Text component's id) showing `key`; rendered
  // now when the owner has none yet or its key changed. nullptr when there
  // is nothing to draw: empty text, no font, or a failed render (logged;
  // not tried again until the key changes).
  const Label* Get(SlotId owner, const TextKey& key);
  // Ends a frame: frees labels not asked for in the last kIdleSweeps sweeps.
  void Sweep();

  // Renders so far, labels held, font sizes open and times the page was
  // emptied, for tests.
  int renders() const { return renders_; }
  size_t size() const { return labels_.size(); }
  size_t openFonts() const { return fonts_.size(); }
  int pageResets() const { return pageGeneration_; }

  // DejaVu Sans through fontconfig, else the Debian package's file; nullopt
  // when neither exists. Looked up once per process.
  static const std::optional<std::filesystem::path>& FontFile();

 private:
  struct SlotHash {
    size_t operator()(const SlotId& id) const {
      return (static_cast<size_t>(id.world) * 0x9E3779B1u) ^ (static_cast<size_t>(id.index) << 20) ^ id.generation;
    }
  };
  struct Entry {
    TextKey key;
    Label label;
    bool ownTexture = false;
    // The page's generation the label was placed for; -1 for a label that
    // never goes on the page (larger than it).
    int pageGeneration = -1;
    int lastUsed = 0;
  };

  TTF_Font* FontOfSize(int pixelSize);
  bool Render(Entry& entry);
  // Puts `surface` (kPagePixelFormat) on the page; false when there is no room.
  bool OpenPage();
  bool PlaceOnPage(SDL_Surface* surface, Label& label);
  static void Free(Entry& entry);

  SDL_Renderer* renderer_;
  bool ttfReady_ = false;
  bool fontLogged_ = false;
  struct OpenFont {
    TTF_Font* font;
    int lastUsed;  // renders_ when last used
  };
  std::map<int, OpenFont> fonts_;  // by pixel size
  std::unordered_map<SlotId, Entry, SlotHash> labels_;
  Area page_;              // texture nullptr until there is one
  bool ownsPage_ = false;  // made by the cache with its first label
  ShelfPacker packer_{0, 0, kPadding};
  int pageGeneration_ = 0;
  bool pageFull_ = false;  // a label found no room this frame
  int sweep_ = 0;
  int renders_ = 0;
};

}  // namespace tp::desktop
