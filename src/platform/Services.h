// The outside services of the current world, and the deployment settings
// they run with. The front end installs them on the world before the first
// scene: the desktop providers in the window, scripted fakes headless. A world
// that was given none has every feature off: no ad ever loads, the network
// reads as unreachable, a login fails, no push arrives, pages do not open.
#pragma once

#include <memory>

#include "platform/Ads.h"
#include "platform/DeploymentSettings.h"
#include "platform/Device.h"
#include "platform/Push.h"
#include "platform/Social.h"

namespace tp {

struct OutsideServices {
  DeploymentSettings settings;
  std::unique_ptr<AdService> ads;
  std::unique_ptr<SocialService> social;
  std::unique_ptr<NotificationService> notifications;
  std::unique_ptr<MessagingService> messaging;
  std::unique_ptr<DeviceService> device;

  // Fills every empty slot with its feature-off implementation.
  void FillMissingWithOff();
  // Once a frame, at its start: each service's Tick.
  void Tick(float unscaledSeconds);
};

// The current world's services (never null: the off set when none were
// installed). Valid until the world's services are replaced.
OutsideServices& Services();

}  // namespace tp
