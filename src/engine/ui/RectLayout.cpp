#include "engine/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

namespace tp {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

float RectLayout::CanvasScaleFactor(Vector2 screenSize, Vector2 referenceResolution, float matchWidthOrHeight) {
  if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Blending on a log scale keeps the factor symmetric: a screen twice as wide
  // and half as tall as the reference gives 1 at match 0.5.
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(screenSize.x / referenceResolution.x);
  const float logHeight = std::log2(screenSize.y / referenceResolution.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

UiSpace RectLayout::CanvasSpace(Vector2 screenSize, Vector2 referenceResolution, float matchWidthOrHeight) {
  const float f = CanvasScaleFactor(screenSize, referenceResolution, matchWidthOrHeight);
  UiSpace s;
  s.origin = screenSize * 0.5f;
  s.scale = {f, f};
  s.rectSize = screenSize * (1.0f / f);
  s.rectMin = s.rectSize * -0.5f;
  return s;
}

UiSpace RectLayout::ChildSpace(const UiSpace& parent, const RectParams& child) {
  const Vector2 anchorLow = parent.rectMin + Mul(parent.rectSize, child.anchorMin);
  const Vector2 anchorHigh = parent.rectMin + Mul(parent.rectSize, child.anchorMax);
  const Vector2 span = anchorHigh - anchorLow;
  const Vector2 size = span + child.sizeDelta;
  // anchoredPosition is measured from the point of the anchors' span that
  // the pivot fraction picks.
  const Vector2 pivotInParent = anchorLow + Mul(span, child.pivot) + child.anchoredPosition;
  UiSpace s;
  s.origin = parent.LocalToScreen(pivotInParent);
  s.scale = Mul(parent.scale, child.localScale);
  s.rectSize = size;
  s.rectMin = Mul(size, child.pivot) * -1.0f;
  return s;
}

ScreenRect RectLayout::ToScreen(const UiSpace& space) {
  const Vector2 a = space.LocalToScreen(space.rectMin);
  const Vector2 b = space.LocalToScreen(space.rectMin + space.rectSize);
  const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace tp
