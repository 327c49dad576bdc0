/*
 * Works out a canvas's scale factor from its world's screen size on each call, caching nothing,
 * and registers its three settings for reflection.
 */
#include "engine/ui/RectLayout.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace tp {

float Canvas::scaleFactor() const {
  return RectLayout::CanvasScaleFactor(Screen::SizeIn(gameObject().world()), referenceResolution, matchWidthOrHeight);
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace tp
