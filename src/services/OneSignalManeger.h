// Registers the device with the notification service, once per process: a
// notification that arrives while the game is in front is shown as a system
// notification, and opening one needs nothing of the game.
#pragma once

#include "platform/Component.h"
#include "platform/Push.h"

namespace tp {

class OneSignalManeger : public Component {
 public:
  // True until the first start of any OneSignalManeger in the process. A
  // scene loaded again starts a new one, which then does nothing.
  static inline bool mJustOneTime = true;

  void Start() override;

  // The opened-notification handler: the game has nothing to do with it.
  static void HandleNotificationOpened(const PushMessage& result);

  // Tests that start the service in several worlds of one process.
  static void ResetOncePerProcess() { mJustOneTime = true; }

  static void Reflect(TypeBuilder<OneSignalManeger>& t);

 private:
  Routine OneSignalInite();
  bool justOneTime() const { return mJustOneTime; }
  void setJustOneTime(bool value) { mJustOneTime = value; }
};

}  // namespace tp
