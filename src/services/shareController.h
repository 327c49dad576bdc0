// The text share button: recommends the game, with its store link, through
// the machine's share sheet.
#pragma once

#include "platform/Component.h"

namespace tp {

class shareController : public Component {
 public:
  // The subject keeps its two spaces after the exclamation mark.
  static constexpr const char* kSubject = "Download now !  our wonderful game";

  // Shares kSubject with the Android store page of the deployment settings.
  void ShareBtnTextShare();

  static void Reflect(TypeBuilder<shareController>& t);
};

}  // namespace tp
