#include "services/Fierbasee.h"

#include "platform/Log.h"
#include "platform/Services.h"

namespace tp {

void Fierbasee::Start() {
  if (!mJustOneTime) return;
  StartCoroutine(initFirebase());
  mJustOneTime = false;
}

Routine Fierbasee::initFirebase() {
  co_await WaitSeconds{0.3f};
  // The answer comes on a later frame, when this component may be gone: it
  // holds a weak handle, and the handlers need nothing of it.
  Services().messaging->CheckAndFixDependenciesAsync([self = Ref<Fierbasee>(this)](DependencyStatus status) {
    if (status != DependencyStatus::Available) {
      Log().error("Could not resolve all Firebase dependencies: {}", DependencyStatusName(status));
      return;
    }
    MessagingService& messaging = *Services().messaging;
    if (Fierbasee* live = self.get()) live->app = messaging.DefaultAppName();
    messaging.OnTokenReceived(&Fierbasee::OnTokenReceived);
    messaging.OnMessageReceived(&Fierbasee::OnMessageReceived);
  });
}

void Fierbasee::OnTokenReceived(const std::string&) { Log().info("Received a registration token"); }

void Fierbasee::OnMessageReceived(const PushMessage& message) {
  Log().info("Received a new message from: {}", message.From);
}

void Fierbasee::Reflect(TypeBuilder<Fierbasee>& t) {
  t.Field("app", &Fierbasee::app);
  t.Property("mJustOneTime", &Fierbasee::justOneTime, &Fierbasee::setJustOneTime);
}

}  // namespace tp
