#include "services/shareController.h"

#include "platform/Log.h"
#include "platform/Services.h"

namespace tp {

void shareController::ShareBtnTextShare() {
  const std::string& link = Services().settings.androidStorePage;
  // Without the link there is nothing to recommend the game with.
  if (link.empty()) {
    Log().info("text share: store.android is not set in the deployment settings; nothing is shared");
    return;
  }
  Services().device->ShareText(kSubject, link);
}

void shareController::Reflect(TypeBuilder<shareController>& t) {
  t.Method("ShareBtnTextShare", &shareController::ShareBtnTextShare);
}

}  // namespace tp
