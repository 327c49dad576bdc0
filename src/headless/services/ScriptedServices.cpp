/*
 * Builds the set of services for a run out of scripted fakes, and registers the commands that
 * drive them. The set owns the fakes, while the handles are plain pointers into it, so the set
 * must be kept alive as long as commands registered from those handles can run.
 */
#include "headless/services/ScriptedServices.h"

#include "headless/services/ScriptedAds.h"
#include "headless/services/ScriptedDevice.h"
#include "headless/services/ScriptedPush.h"
#include "headless/services/ScriptedSocial.h"

namespace tp {

std::shared_ptr<OutsideServices> MakeScriptedServices(const DeploymentSettings& settings,
                                                      const std::filesystem::path& dataDir, ScriptedHandles* handles) {
  auto services = std::make_shared<OutsideServices>();
  services->settings = settings;
  ScriptedHandles made;
  (void)dataDir;
  // ads:
  {
    auto ads = std::make_unique<ScriptedAds>();
    // The raw pointer is taken before the move, which leaves the local unique_ptr null. The blocks
    // below follow the same order.
    made.ads = ads.get();
    services->ads = std::move(ads);
  }
  // account:
  {
    auto social = std::make_unique<ScriptedSocial>();
    made.social = social.get();
    services->social = std::move(social);
  }
  // push:
  {
    auto notifications = std::make_unique<ScriptedNotifications>();
    auto messaging = std::make_unique<ScriptedMessaging>();
    made.notifications = notifications.get();
    made.messaging = messaging.get();
    services->notifications = std::move(notifications);
    services->messaging = std::move(messaging);
  }
  // device:
  {
    auto device = std::make_unique<ScriptedDevice>(dataDir);
    made.device = device.get();
    services->device = std::move(device);
  }
  // Handles are optional: a caller that never drives the fakes may pass null.
  if (handles) *handles = made;
  services->FillMissingWithOff();
  return services;
}

void AddServiceCommands(ScenarioRunner& runner, const ScriptedHandles& handles) {
  (void)runner;
  (void)handles;
  if (handles.ads) AddScriptedAdCommands(runner, *handles.ads);
  if (handles.social) AddScriptedSocialCommands(runner, *handles.social);
  // One command serves both push fakes, so it is added only when both are there; other null
  // handles just leave out their own command.
  if (handles.notifications && handles.messaging)
    AddScriptedPushCommands(runner, *handles.notifications, *handles.messaging);
  if (handles.device) AddScriptedDeviceCommands(runner, *handles.device);
}

}  // namespace tp
