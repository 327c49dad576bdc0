/*
 * Works out a canvas's scale factor from its fields and the screen size, read afresh on each call,
 * so a resize shows at the next call.
 */
#include "engine/ui/RectLayout.h"
#include "platform/UI.h"

namespace tp {

float Canvas::scaleFactor() const {
  const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  return RectLayout::CanvasScaleFactor(screen, referenceResolution, matchWidthOrHeight);
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace tp
