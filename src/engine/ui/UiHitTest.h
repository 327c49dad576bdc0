// Which UI element is on top at a screen point, as a pure function of boxes
// gathered from the scene (UiTree::GatherHitBoxes).
#pragma once

#include <span>

#include "platform/Handle.h"
#include "platform/UI.h"

namespace tp {

// One element that blocks the pointer, with its drawing order: higher canvas
// sortingOrder on top, then the later canvas, then the later element of the
// canvas's depth-first order (children over parents, later siblings over
// earlier ones).
struct UiHitBox {
  ScreenRect rect;
  int sortingOrder = 0;
  int canvasOrder = 0;
  int drawOrder = 0;
  ObjectRef object;  // carried along, not looked at
};

class UiHitTest {
 public:
  // Index of the topmost box containing `point`, or -1 when none does.
  static int Topmost(std::span<const UiHitBox> boxes, Vector2 point);
  // Whether a is drawn over b.
  static bool IsAbove(const UiHitBox& a, const UiHitBox& b);
};

}  // namespace tp
