// The social account. The account itself is not in the game yet; the level
// map already asks it for the profile picture, which stays empty until a
// player has logged in.
#pragma once

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Rendering.h"

namespace tp {

class FacebookManager : public Component {
 public:
  // Registers unconditionally: the newest account component is the one used.
  static inline Ref<FacebookManager> Instance;

  // The logged-in player's picture; empty when nobody is logged in.
  SpriteRef ProfilePic;

  void Awake() override { Instance = Ref<FacebookManager>(this); }

  static void Reflect(TypeBuilder<FacebookManager>& t) {
    t.Instance(&Instance);
    t.Field("ProfilePic", &FacebookManager::ProfilePic);
  }
};

}  // namespace tp
