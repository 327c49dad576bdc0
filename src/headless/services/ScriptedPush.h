// The push services of a headless run. Nothing arrives by itself: a script
// or a test says what the dependency check answers, which token is issued and
// which message arrives, and each is handed over on the next frame, as a
// kit's answer would be.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Push.h"

namespace tp {

class ScenarioRunner;

class ScriptedNotifications : public NotificationService {
 public:
  void StartInit(const std::string& appId, std::optional<std::string> googleProjectNumber) override;
  void HandleNotificationOpened(std::function<void(const PushMessage&)> handler) override;
  void EndInit() override { ++endInits_; }
  void SetInFocusDisplaying(InFocusDisplay display) override { display_ = display; }

  // A message arrives: shown (recorded) when the service was initialised and
  // shows messages that arrive in front as notifications.
  void Arrive(const PushMessage& message);
  // The player opens the last notification shown; false when none was.
  bool OpenLast();

  int initCount() const { return startInits_; }
  int endInitCount() const { return endInits_; }
  const std::string& appId() const { return appId_; }
  const std::optional<std::string>& projectNumber() const { return projectNumber_; }
  bool hasOpenedHandler() const { return static_cast<bool>(opened_); }
  InFocusDisplay display() const { return display_; }
  const std::vector<PushMessage>& shown() const { return shown_; }

 private:
  int startInits_ = 0, endInits_ = 0;
  std::string appId_;
  std::optional<std::string> projectNumber_;
  std::function<void(const PushMessage&)> opened_;
  InFocusDisplay display_ = InFocusDisplay::InAppAlert;  // the kit's own default
  std::vector<PushMessage> shown_;
};

class ScriptedMessaging : public MessagingService {
 public:
  // Answered on the first Tick at which both the ask and AnswerDependencies
  // have come.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  void OnTokenReceived(std::function<void(const std::string&)> handler) override;
  void OnMessageReceived(std::function<void(const PushMessage&)> handler) override;
  void Tick(float unscaledSeconds) override;

  void AnswerDependencies(DependencyStatus status) { answer_ = status; }
  // Handed to the token handler (if any) on the next Tick.
  void IssueToken(std::string token) { tokens_.push_back(std::move(token)); }
  // Handed to the message handler (if any) and to `notifications` on the
  // next Tick.
  void Arrive(PushMessage message, ScriptedNotifications* notifications);

  int checks() const { return checks_; }
  int tokenHandlers() const { return static_cast<int>(tokenHandlers_.size()); }
  int messageHandlers() const { return static_cast<int>(messageHandlers_.size()); }

 private:
  int checks_ = 0;
  std::function<void(DependencyStatus)> pending_;
  std::optional<DependencyStatus> answer_;
  std::vector<std::function<void(const std::string&)>> tokenHandlers_;
  std::vector<std::function<void(const PushMessage&)>> messageHandlers_;
  std::vector<std::string> tokens_;
  struct Arrival {
    PushMessage message;
    ScriptedNotifications* notifications;
  };
  std::vector<Arrival> arrivals_;
};

// Parses a dependency status by its name ("Available", "UnavilableMissing").
std::optional<DependencyStatus> DependencyStatusFromName(const std::string& name);

// `push deps STATUS`, `push token TOKEN`, `push message FROM TEXT`, `push
// open`, and the expectations `push expect init-count N`, `push expect shown
// FROM TEXT`, `push expect shown-count N`, `push expect subscribed yes|no`.
void AddScriptedPushCommands(ScenarioRunner& runner, ScriptedNotifications& notifications,
                             ScriptedMessaging& messaging);

}  // namespace tp
