// An avatar image that shows the player's account picture once there is
// one. It keeps the sprite it has until then, and keeps the last picture
// after a log-out (the manager still has it).
#pragma once

#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/UI.h"

namespace tp {

class AvataFacebook : public Component {
 public:
  static inline Ref<AvataFacebook> _instance;

  // Set by others to ask for a refresh in the next frame step; cleared by it.
  bool checkAvataFacebookl = false;

  void Awake() override { RegisterInstance(_instance, this); }
  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<AvataFacebook>& t);

 private:
  void Refresh();

  Ref<Image> image;  // the Image on this object, taken on start
};

}  // namespace tp
