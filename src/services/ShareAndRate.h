// The rate button: sends the player to the game's store page.
#pragma once

#include "platform/Component.h"

namespace tp {

class ShareAndRate : public Component {
 public:
  // Opens the Android store page of the deployment settings.
  void RateUs();

  static void Reflect(TypeBuilder<ShareAndRate>& t);
};

}  // namespace tp
