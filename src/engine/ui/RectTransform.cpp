/*
 * Finds an element's rectangle in screen pixels by laying out the path from its outermost canvas
 * on every call, and registers the layout fields. Outside any canvas the result is empty.
 */
#include "engine/ui/UiTree.h"
#include "platform/UI.h"

namespace tp {

std::optional<ScreenRect> RectTransform::GetScreenRect() const {
  std::optional<UiSpace> space = UiTree::SpaceOf(gameObject());
  if (!space) return std::nullopt;
  return RectLayout::ToScreen(*space);
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace tp
