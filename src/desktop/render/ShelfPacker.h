// Places rectangles in a fixed-size page, shelf by shelf: a shelf is a row as
// tall as the first rectangle that opened it; later rectangles go on the
// first shelf with room that they do not leave mostly empty, or open a new
// shelf below the last one. Pure arithmetic: the sprite atlas uses it to
// place rasterised sprites in its texture pages.
#pragma once

#include <optional>
#include <vector>

namespace tp::desktop {

struct PackedRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PackedRect&) const = default;
};

class ShelfPacker {
 public:
  // `padding` pixels are kept free to the right of and below every
  // rectangle (and at the page's top-left), so filtered sampling near a
  // sprite's edge never picks up its neighbour.
  ShelfPacker(int pageWidth, int pageHeight, int padding);

  // Where a width x height rectangle goes (top-left origin); nullopt when it
  // does not fit in what is left of the page, or is not positive.
  std::optional<PackedRect> Insert(int width, int height);

  int pageWidth() const { return pageWidth_; }
  int pageHeight() const { return pageHeight_; }

 private:
  struct Shelf {
    int y, height, nextX;
  };
  int pageWidth_, pageHeight_, padding_;
  int nextShelfY_;
  std::vector<Shelf> shelves_;
};

}  // namespace tp::desktop
