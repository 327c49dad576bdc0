// Push messages: the two registration services of the game. Nothing here
// changes game state; a message is shown or logged by the service itself.
// Handlers are called on the game's main loop.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tp {

struct PushMessage {
  std::string From;
  std::string Title;
  std::string Body;
};

// How a notification that arrives while the game is in front is shown.
enum class InFocusDisplay { None, InAppAlert, Notification };

// The answer of the messaging kit's check of what it needs on this machine.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavilableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
std::string DependencyStatusName(DependencyStatus status);

// The notification service (registration, display of arriving messages).
class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual void StartInit(const std::string& appId, std::optional<std::string> googleProjectNumber) = 0;
  virtual void HandleNotificationOpened(std::function<void(const PushMessage&)> handler) = 0;
  virtual void EndInit() = 0;
  virtual void SetInFocusDisplaying(InFocusDisplay display) = 0;
  virtual void Tick(float /*unscaledSeconds*/) {}
};

// The cloud messaging kit (registration token, messages).
class MessagingService {
 public:
  virtual ~MessagingService() = default;
  // Answers through `done` on a later frame.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
  virtual void OnTokenReceived(std::function<void(const std::string& token)> handler) = 0;
  virtual void OnMessageReceived(std::function<void(const PushMessage&)> handler) = 0;
  // The kit's default application, by name; meaningful once the check has
  // answered Available.
  virtual std::string DefaultAppName() const { return "[DEFAULT]"; }
  virtual void Tick(float /*unscaledSeconds*/) {}
};

}  // namespace tp
