// Opens and closes the account popup from its buttons. The popup's root
// carries the account menu (FBScripts), which wakes with the root's first
// opening; closing hides only `content`, so that the root stays active and a
// login or a picture still on its way when the player closes the popup is
// still taken in (the menu's waits would end with a deactivated root).
#pragma once

#include "platform/Component.h"

namespace tp {

class AccountPopup : public Component {
 public:
  // What the player sees of the popup: its dim and its panel.
  ObjectRef content;

  void Show();
  void Hide();

  static void Reflect(TypeBuilder<AccountPopup>& t);
};

}  // namespace tp
