// Closes the panel it sits on (the no-network dialog); its presentation calls
// it, nothing in the game's logic does.
#pragma once

#include "platform/Component.h"

namespace tp {

class ErrorNetwork : public Component {
 public:
  void Deactive();

  static void Reflect(TypeBuilder<ErrorNetwork>& t) { t.Method("Deactive", &ErrorNetwork::Deactive); }
};

}  // namespace tp
