/*
 * Puts together the set of services a desktop run uses, one provider for each kind, and registers
 * the components that the ads, account and device providers put on their objects.
 */
#include "desktop/services/DesktopServices.h"

#include "desktop/services/DesktopDevice.h"
#include "desktop/services/DesktopPush.h"
#include "desktop/services/HouseAds.h"
#include "desktop/services/LocalAccount.h"

namespace tp::desktop {

std::shared_ptr<OutsideServices> MakeDesktopServices(const DeploymentSettings& settings,
                                                     const std::filesystem::path& dataDir, DesktopApp* window,
                                                     const DesktopServiceOptions& options) {
  auto services = std::make_shared<OutsideServices>();
  services->settings = settings;
  (void)dataDir;
  (void)window;
  (void)options;
  // ads:
  services->ads = MakeHouseAds(options.adLoadSeconds);
  // account:
  services->social = MakeLocalAccount(dataDir);
  // push:
  services->notifications = MakeDesktopNotifications();
  // Not given the notification service made above: it looks that up through Services() when a
  // message arrives.
  services->messaging = MakeDesktopMessaging(settings, options.pushMessage);
  // device:
  services->device = MakeDesktopDevice(dataDir, window);
  // Stays after the assignments above, so that it sees which services they have set.
  services->FillMissingWithOff();
  return services;
}

void RegisterDesktopServiceComponents() {
  // ads:
  RegisterHouseAdComponents();
  // account:
  RegisterLocalAccountComponents();
  // device:
  RegisterDesktopDeviceComponents();
}

}  // namespace tp::desktop
