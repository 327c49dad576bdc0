/*
 * Picks the topmost box containing a point in one pass. On a full tie the earlier box stays, since
 * only a strictly higher one replaces it.
 */
#include "engine/ui/UiHitTest.h"

#include <tuple>

namespace tp {

bool UiHitTest::IsAbove(const UiHitBox& a, const UiHitBox& b) {
  return std::tie(a.sortingOrder, a.canvasOrder, a.drawOrder) > std::tie(b.sortingOrder, b.canvasOrder, b.drawOrder);
}

int UiHitTest::Topmost(std::span<const UiHitBox> boxes, Vector2 point) {
  int best = -1;
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (!boxes[i].rect.Contains(point)) continue;
    if (best < 0 || IsAbove(boxes[i], boxes[static_cast<size_t>(best)])) best = static_cast<int>(i);
  }
  return best;
}

}  // namespace tp
