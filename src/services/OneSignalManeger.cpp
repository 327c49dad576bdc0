/*
 * Sets up the notification service from a coroutine that Start launches only once per process.
 * Start clears the static flag itself instead of leaving it to the coroutine, so another component
 * starting during the 0.1 s wait launches nothing.
 */
#include "services/OneSignalManeger.h"

#include "platform/Log.h"
#include "platform/Services.h"

namespace tp {

void OneSignalManeger::Start() {
  if (!mJustOneTime) return;
  StartCoroutine(OneSignalInite());
  mJustOneTime = false;
}

void OneSignalManeger::HandleNotificationOpened(const PushMessage&) {}

Routine OneSignalManeger::OneSignalInite() {
  co_await WaitSeconds{0.1f};
  Log().info("OneSignalManegerHere");
  NotificationService& notifications = *Services().notifications;
  notifications.StartInit(Services().settings.oneSignalAppId, std::nullopt);
  // Registered before EndInit closes the set-up; being static, the handler needs no live
  // component.
  notifications.HandleNotificationOpened(&OneSignalManeger::HandleNotificationOpened);
  notifications.EndInit();
  notifications.SetInFocusDisplaying(InFocusDisplay::Notification);
}

void OneSignalManeger::Reflect(TypeBuilder<OneSignalManeger>& t) {
  t.Property("mJustOneTime", &OneSignalManeger::justOneTime, &OneSignalManeger::setJustOneTime);
}

}  // namespace tp
