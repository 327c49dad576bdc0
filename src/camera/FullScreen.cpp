/*
 * Copies the screen's width and height into the component's two fields, logs them, then destroys
 * the component itself, so the values are read just once.
 */
#include "camera/FullScreen.h"

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/UI.h"

namespace tp {

void FullScreen::Awake() {
  _defWidth = Screen::width();
  _defHeight = Screen::height();
  Log().info(" _defWidth = > {} _defHeight = > {}", _defWidth, _defHeight);
  Destroy(this);
}

void FullScreen::Reflect(TypeBuilder<FullScreen>& t) {
  t.Field("_defWidth", &FullScreen::_defWidth);
  t.Field("_defHeight", &FullScreen::_defHeight);
}

}  // namespace tp
