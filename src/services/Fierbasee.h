// Registers the device with the cloud messaging kit and logs what arrives
// through it. Nothing it receives changes the game.
//
// The kit is set up once per process, on the first start of a Fierbasee
// (mJustOneTime, as OneSignalManeger does): its subscriptions last for the
// process, so a scene loaded again must not subscribe a second time and log
// every message twice.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Push.h"

namespace tp {

class Fierbasee : public Component {
 public:
  // The kit's default application, set when the dependency check answers
  // Available; empty until then.
  std::string app;
  // True until the first start of any Fierbasee in the process.
  static inline bool mJustOneTime = true;

  void Start() override;

  // The registration-token handler: says a token arrived, never what it is.
  static void OnTokenReceived(const std::string& token);
  // The message handler: logs the sender.
  static void OnMessageReceived(const PushMessage& message);

  static void ResetOncePerProcess() { mJustOneTime = true; }

  static void Reflect(TypeBuilder<Fierbasee>& t);

 private:
  Routine initFirebase();
  bool justOneTime() const { return mJustOneTime; }
  void setJustOneTime(bool value) { mJustOneTime = value; }
};

}  // namespace tp
