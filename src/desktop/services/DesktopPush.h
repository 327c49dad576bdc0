// Push messages on the desktop. There is no push server for a desktop game:
// the notification service shows what arrives as a desktop notification
// (libnotify), and the messaging kit checks that the deployment has its
// project settings and issues a token of its own. A message arrives only by
// hand (`--push-message "FROM: TEXT"`), about a second after the start.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/DeploymentSettings.h"
#include "platform/Push.h"

namespace tp::desktop {

std::unique_ptr<NotificationService> MakeDesktopNotifications();
// `pushMessage`: "FROM: TEXT", or "" for none.
std::unique_ptr<MessagingService> MakeDesktopMessaging(const DeploymentSettings& settings,
                                                       const std::string& pushMessage);

// "FROM: TEXT" -> the message; nullopt when either part is missing.
std::optional<PushMessage> ParsePushMessage(const std::string& text);

// What the desktop messaging kit's check answers for these settings:
// Available when the project, sender, app id and key are all set.
DependencyStatus DesktopDependencyStatus(const DeploymentSettings& settings);

}  // namespace tp::desktop
