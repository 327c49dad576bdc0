// The layout arithmetic of UI rectangles, as pure functions of plain values:
// canvas scaling from a reference resolution and anchor/pivot placement of a
// child in its parent. UiTree applies it to live objects.
#pragma once

#include "platform/Math.h"
#include "platform/UI.h"

namespace tp {

// The placement values of one element, as a RectTransform holds them, plus
// the (x, y) local scale of its Transform.
struct RectParams {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100, 100};
  Vector2 localScale{1, 1};

  // Fills the parent: anchors at its corners, no size of its own.
  static constexpr RectParams Stretch() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1}}; }
};

// An element's local space: its rectangle relative to its pivot, in its own
// units, and how that space lies on the screen. A local point p is at
// origin + p * scale screen pixels (component-wise).
struct UiSpace {
  Vector2 origin;       // screen pixels of the pivot
  Vector2 scale{1, 1};  // screen pixels per local unit
  Vector2 rectMin;      // the rectangle's lower-left corner, relative to the pivot
  Vector2 rectSize;

  Vector2 LocalToScreen(Vector2 local) const { return {origin.x + local.x * scale.x, origin.y + local.y * scale.y}; }
};

class RectLayout {
 public:
  // Screen pixels per reference unit: 2^lerp(log2(sw/rw), log2(sh/rh), match).
  // Sizes that are not positive give 1 (no scaling) rather than 0 or infinity.
  static float CanvasScaleFactor(Vector2 screenSize, Vector2 referenceResolution, float matchWidthOrHeight);
  // The space of a canvas covering the screen: pivot at the screen's centre,
  // rectangle of the screen size in reference units.
  static UiSpace CanvasSpace(Vector2 screenSize, Vector2 referenceResolution, float matchWidthOrHeight);
  // The space of a child placed by `child` in `parent`'s rectangle.
  static UiSpace ChildSpace(const UiSpace& parent, const RectParams& child);
  // The space's rectangle on the screen; a negative scale flips it, the
  // result always has a non-negative width and height.
  static ScreenRect ToScreen(const UiSpace& space);
};

}  // namespace tp
