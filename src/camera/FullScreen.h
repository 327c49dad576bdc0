// Notes the device screen's size in the log when the scene loads, then
// removes itself from its object (the object stays). It changes no layout:
// the cameras size themselves by orthographic size, whatever the screen.
//
// The log line is written in Awake, so once per load of the scene and before
// the first frame; the component is gone by the time that frame plays.
#pragma once

#include "platform/Component.h"

namespace tp {

class FullScreen : public Component {
 public:
  void Awake() override;

  static void Reflect(TypeBuilder<FullScreen>& t);

 private:
  int32_t _defWidth = 0;   // screen pixels at creation
  int32_t _defHeight = 0;  // screen pixels at creation
};

}  // namespace tp
