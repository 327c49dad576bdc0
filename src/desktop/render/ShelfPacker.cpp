#include "desktop/render/ShelfPacker.h"

namespace tp::desktop {

ShelfPacker::ShelfPacker(int pageWidth, int pageHeight, int padding)
    : pageWidth_(pageWidth), pageHeight_(pageHeight), padding_(padding), nextShelfY_(padding) {}

std::optional<PackedRect> ShelfPacker::Insert(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const int paddedWidth = width + padding_;
  const int paddedHeight = height + padding_;
  for (Shelf& shelf : shelves_) {
    // A short sprite on a tall shelf would waste most of the row's height:
    // only rectangles at least half the shelf's height share it.
    if (height > shelf.height || height * 2 < shelf.height) continue;
    if (shelf.nextX + paddedWidth > pageWidth_) continue;
    const PackedRect placed{shelf.nextX, shelf.y, width, height};
    shelf.nextX += paddedWidth;
    return placed;
  }
  if (padding_ + paddedWidth > pageWidth_ || nextShelfY_ + paddedHeight > pageHeight_) return std::nullopt;
  shelves_.push_back({nextShelfY_, height, padding_ + paddedWidth});
  const PackedRect placed{padding_, nextShelfY_, width, height};
  nextShelfY_ += paddedHeight;
  return placed;
}

}  // namespace tp::desktop
