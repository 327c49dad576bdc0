/*
 * Registers an image's sprite, color and raycastTarget as reflected fields.
 */
#include "platform/UI.h"

namespace tp {

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite);
  t.Field("color", &Image::color);
  t.Field("raycastTarget", &Image::raycastTarget);
}

}  // namespace tp
