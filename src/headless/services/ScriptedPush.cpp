/*
 * Two fakes that work as a pair: the messaging one holds dependency answers, tokens and messages
 * until its Tick, while the notification one acts at once. On a Tick a message goes first to the
 * notification service named at its arrival, which may record it as shown, and then to the
 * subscribed handlers. The `push` commands feed these queues and read the records back, so a
 * script must let a Tick pass between sending something and expecting its effect.
 */
#include "headless/services/ScriptedPush.h"

#include <cstdlib>
#include <utility>

#include "headless/ScenarioRunner.h"
#include "platform/Log.h"

namespace tp {

void ScriptedNotifications::StartInit(const std::string& appId, std::optional<std::string> googleProjectNumber) {
  // Counted on every call while the arguments are overwritten, so `push expect init-count` can
  // reveal a repeated initialisation.
  ++startInits_;
  appId_ = appId;
  projectNumber_ = std::move(googleProjectNumber);
}

void ScriptedNotifications::HandleNotificationOpened(std::function<void(const PushMessage&)> handler) {
  // There is one handler and a later one replaces it, unlike the messaging handlers, which add up.
  opened_ = std::move(handler);
}

void ScriptedNotifications::Arrive(const PushMessage& message) {
  // It is EndInit that counts, not StartInit. The display mode starts as InAppAlert, so it must
  // also be set to Notification first; until then a message is dropped here, not kept for later.
  if (endInits_ == 0 || display_ != InFocusDisplay::Notification) return;
  shown_.push_back(message);
  Log().info("push: notification \"{}: {}\"", message.From, message.Body);
}

bool ScriptedNotifications::OpenLast() {
  if (shown_.empty()) return false;
  // The notification stays in the list, so opening again delivers the same one. True means that
  // one had been shown, even if no handler was there to hear of it.
  if (opened_) opened_(shown_.back());
  return true;
}

void ScriptedMessaging::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  ++checks_;
  // One ask waits at a time: a newer one takes the earlier one's place, though `checks_` counts
  // both.
  pending_ = std::move(done);
}

void ScriptedMessaging::OnTokenReceived(std::function<void(const std::string&)> handler) {
  tokenHandlers_.push_back(std::move(handler));
}

void ScriptedMessaging::OnMessageReceived(std::function<void(const PushMessage&)> handler) {
  messageHandlers_.push_back(std::move(handler));
}

void ScriptedMessaging::Arrive(PushMessage message, ScriptedNotifications* notifications) {
  // The pointer is stored as given and used on the next Tick, so its target must live until then.
  // Null means that only the handlers get the message.
  arrivals_.push_back({std::move(message), notifications});
}

void ScriptedMessaging::Tick(float) {
  // The answer is kept after use, so a later ask gets the same status on the Tick that follows it.
  if (pending_ && answer_) {
    // Moved out and cleared before the call, so that `done` may ask again without its new request
    // being wiped. That request waits for the next Tick.
    auto done = std::move(pending_);
    pending_ = nullptr;
    done(*answer_);
  }
  // Handlers may subscribe others while they run: iterate over copies.
  for (const std::string& token : std::exchange(tokens_, {})) {
    // Copied afresh for each token: a handler added during the first token misses that one but
    // gets the second, even within the same Tick. With no handlers the token is lost.
    auto handlers = tokenHandlers_;
    for (auto& handler : handlers) handler(token);
  }
  // The queue is emptied before the loop starts, so a message sent by a handler waits for the next
  // Tick.
  for (const Arrival& arrival : std::exchange(arrivals_, {})) {
    if (arrival.notifications) arrival.notifications->Arrive(arrival.message);
    auto handlers = messageHandlers_;
    for (auto& handler : handlers) handler(arrival.message);
  }
}

std::optional<DependencyStatus> DependencyStatusFromName(const std::string& name) {
  // Walks the values by number, which relies on Available being the lowest, UnavailableOther the
  // highest and no gaps between them.
  for (int i = static_cast<int>(DependencyStatus::Available); i <= static_cast<int>(DependencyStatus::UnavailableOther);
       ++i) {
    const auto status = static_cast<DependencyStatus>(i);
    if (DependencyStatusName(status) == name) return status;
  }
  return std::nullopt;
}

namespace {

std::optional<int> ParseCount(const std::string& s) {
  char* end = nullptr;
  const long n = std::strtol(s.c_str(), &end, 10);
  // "12x" fails because `end` stops at the 'x'; the empty text would otherwise read as 0. The
  // upper limit keeps the cast to int in range and also catches strtol's result for a number too
  // large for long.
  if (s.empty() || *end != '\0' || n < 0 || n > 1000000) return std::nullopt;
  return static_cast<int>(n);
}

std::string PushCommand(ScriptedNotifications& notifications, ScriptedMessaging& messaging,
                        const std::vector<std::string>& a) {
  const auto n = a.size();
  if (n == 2 && a[0] == "deps") {
    auto status = DependencyStatusFromName(a[1]);
    if (!status)
      return "push deps: \"" + LogQuote(a[1]) +
             "\" is not a dependency status (Available, UnavailableDisabled, "
             "UnavailableInvalid, UnavilableMissing, UnavailablePermission, UnavailableUpdaterequired, "
             "UnavailableUpdating, UnavailableOther)";
    messaging.AnswerDependencies(*status);
    return "";
  }
  if (n == 2 && a[0] == "token") {
    messaging.IssueToken(a[1]);
    return "";
  }
  if (n == 3 && a[0] == "message") {
    messaging.Arrive(PushMessage{a[1], "", a[2]}, &notifications);
    return "";
  }
  if (n == 1 && a[0] == "open") {
    // Runs the opened handler inside the command itself, without waiting for a Tick.
    if (!notifications.OpenLast()) return "push open: no notification has been shown";
    return "";
  }
  if (n >= 2 && a[0] == "expect") {
    if (n == 3 && a[1] == "init-count") {
      auto want = ParseCount(a[2]);
      if (!want) return "usage: push expect init-count N";
      if (notifications.initCount() != *want)
        return "expected the notification service initialised " + a[2] + " times, found " +
               std::to_string(notifications.initCount());
      return "";
    }
    if (n == 3 && a[1] == "shown-count") {
      auto want = ParseCount(a[2]);
      if (!want) return "usage: push expect shown-count N";
      if (static_cast<int>(notifications.shown().size()) != *want)
        return "expected " + a[2] + " notifications shown, found " + std::to_string(notifications.shown().size());
      return "";
    }
    if (n == 4 && a[1] == "shown") {
      // The whole history is searched, but a failure message names only the last notification.
      for (const PushMessage& m : notifications.shown())
        if (m.From == a[2] && m.Body == a[3]) return "";
      const auto& shown = notifications.shown();
      return "expected the notification \"" + LogQuote(a[2] + ": " + a[3]) + "\" shown, found " +
             (shown.empty() ? std::string("none")
                            : "\"" + LogQuote(shown.back().From + ": " + shown.back().Body) + "\" last");
    }
    if (n == 3 && a[1] == "subscribed" && (a[2] == "yes" || a[2] == "no")) {
      const bool want = a[2] == "yes";
      // One handler of either kind is enough for "yes"; "no" requires that there are none at all.
      const bool found = messaging.messageHandlers() > 0 || messaging.tokenHandlers() > 0;
      if (want != found)
        return std::string("expected the messaging handlers ") + (want ? "subscribed" : "not subscribed") + ", found " +
               std::to_string(messaging.messageHandlers()) + " message and " +
               std::to_string(messaging.tokenHandlers()) + " token handlers";
      return "";
    }
  }
  return "usage: push deps STATUS | push token TOKEN | push message FROM TEXT | push open | "
         "push expect init-count N | push expect shown FROM TEXT | push expect shown-count N | "
         "push expect subscribed yes|no";
}

}  // namespace

void AddScriptedPushCommands(ScenarioRunner& runner, ScriptedNotifications& notifications,
                             ScriptedMessaging& messaging) {
  // Both fakes are held by reference and must outlive the command.
  runner.AddCommand("push", [&notifications, &messaging](const std::vector<std::string>& args) {
    return PushCommand(notifications, messaging, args);
  });
}

}  // namespace tp
