#include "desktop/services/DesktopServices.h"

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
  // account:
  // push:
  // device:
  services->FillMissingWithOff();
  return services;
}

void RegisterDesktopServiceComponents() {
  // ads:
  // account:
  // device:
}

}  // namespace tp::desktop
