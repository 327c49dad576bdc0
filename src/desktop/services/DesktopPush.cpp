/*
 * Feeds a hand-written push message into the game and, where it can, to the desktop's notification
 * service. The messaging side stores callbacks as they are registered and calls them only from
 * Tick: first the answer of the dependency check, then the token, then the message once its delay
 * has run out. The message goes to the notification side, found through Services(), before the
 * game's own handlers get it. That side shows it only after an init with an app id and with the
 * in-focus display set to Notification.
 */
#include "desktop/services/DesktopPush.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <libnotify/notify.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <system_error>
#include <vector>

#include "platform/Log.h"
#include "platform/Services.h"

namespace tp::desktop {

namespace {

constexpr float kByHandDelaySeconds = 1.0f;

#ifdef __EMSCRIPTEN__
// A page has no desktop to show notifications on; the message is logged.
std::string ShowDesktopNotification(const std::string&, const std::string&) {
  // Not "", so Arrive logs each message it would otherwise have shown.
  return "a web page shows no desktop notifications";
}
#else
// Without a session bus the library would try to start one (dbus-launch
// under X): a game leaves that to the desktop session.
bool SessionBusAvailable() {
  // A variable that is set but empty counts as unset, here and for the runtime folder.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  // The error_code overload does not throw: a folder that cannot be examined counts as no bus.
  // With XDG_RUNTIME_DIR=/run/user/1000 the path tested is /run/user/1000/bus.
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// The notification library and the GLib stack under it are loaded only when
// a message is to be shown: most runs never show one, and linking them would
// make every start load and relocate them.
struct NotifyLibrary {
  decltype(&notify_init) init = nullptr;
  decltype(&notify_notification_new) newNotification = nullptr;
  decltype(&notify_notification_show) show = nullptr;
  decltype(&g_markup_escape_text) escape = nullptr;
  decltype(&g_free) free = nullptr;
  decltype(&g_error_free) freeError = nullptr;
  decltype(&g_object_unref) unref = nullptr;
  std::string missing;  // why it cannot be used; "" when it can

  static const NotifyLibrary& Get() {
    // The library's state is the process's; it is loaded and started once.
    static const NotifyLibrary library = Load();
    return library;
  }

 private:
  template <class F>
  static bool Resolve(void* handle, const char* name, F& out, std::string& missing) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    // Keeps the first missing name only: if notify_init and g_free are both absent, the reason
    // names notify_init.
    if (!out && missing.empty()) missing = std::string("libnotify has no ") + name;
    return out != nullptr;
  }

  static NotifyLibrary Load() {
    NotifyLibrary lib;
    // The handle is never closed, because the function pointers taken from it are used for the
    // rest of the run. dlsym on it also searches the libraries it depends on, which is how the
    // GLib names below are found.
    void* handle = dlopen("libnotify.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      // dlerror clears its message when read, so it is read once; it may give null, which a
      // std::string cannot be built from.
      const char* why = dlerror();
      lib.missing = std::string("the notification library cannot be loaded: ") + (why ? why : "unknown");
      return lib;
    }
    Resolve(handle, "notify_init", lib.init, lib.missing);
    Resolve(handle, "notify_notification_new", lib.newNotification, lib.missing);
    Resolve(handle, "notify_notification_show", lib.show, lib.missing);
    Resolve(handle, "g_markup_escape_text", lib.escape, lib.missing);
    Resolve(handle, "g_free", lib.free, lib.missing);
    Resolve(handle, "g_error_free", lib.freeError, lib.missing);
    Resolve(handle, "g_object_unref", lib.unref, lib.missing);
    // The test of missing must come first: init is null when its name was not found.
    if (lib.missing.empty() && !lib.init("Tumblepaw")) lib.missing = "the notification library did not start";
    return lib;
  }
};

// Shows one desktop notification; "" when shown, else why not.
std::string ShowDesktopNotification(const std::string& summary, const std::string& body) {
  // Asked before Get(), so that without a bus the library is not even loaded.
  if (!SessionBusAvailable()) return "no D-Bus session";
  const NotifyLibrary& lib = NotifyLibrary::Get();
  // The static in Get() keeps a failed load too: later messages get the same reason, with no
  // second try.
  if (!lib.missing.empty()) return lib.missing;
  // Servers read the body as markup: the message's own text must stay text.
  gchar* escaped = lib.escape(body.c_str(), -1);
  NotifyNotification* notification = lib.newNotification(summary.c_str(), escaped, nullptr);
  lib.free(escaped);
  GError* error = nullptr;
  const bool shown = lib.show(notification, &error);
  std::string reason;
  // The text is copied into reason before the error that owns it is freed below.
  if (!shown) reason = error && error->message ? error->message : "the notification service refused it";
  if (error) lib.freeError(error);
  lib.unref(notification);
  return reason;
}
#endif

class DesktopNotifications : public NotificationService {
 public:
  void StartInit(const std::string& appId, std::optional<std::string>) override {
    appId_ = appId;
    if (appId_.empty()) Log().info("push: push.oneSignalAppId is not set; notifications are off");
  }
  void HandleNotificationOpened(std::function<void(const PushMessage&)> handler) override {
    // A desktop notification is not opened into the game; the handler is kept
    // as the kit keeps it.
    opened_ = std::move(handler);
  }
  // Must follow StartInit, which sets the id tested here; with an empty id the service stays off
  // and Arrive drops its messages.
  void EndInit() override { ready_ = !appId_.empty(); }
  void SetInFocusDisplaying(InFocusDisplay display) override { display_ = display; }

  // A message that arrived while the game runs.
  void Arrive(const PushMessage& message) {
    // display_ starts as InAppAlert, so nothing is shown until the game asks for Notification.
    if (!ready_ || display_ != InFocusDisplay::Notification) return;
    // ParsePushMessage sets only From and Body, so a message given by hand is headed by its
    // sender.
    const std::string& summary = message.Title.empty() ? message.From : message.Title;
    if (const std::string reason = ShowDesktopNotification(summary, message.Body); !reason.empty())
      Log().info("push: {}: {} (no desktop notification: {})", summary, message.Body, reason);
  }

 private:
  std::string appId_;
  bool ready_ = false;
  InFocusDisplay display_ = InFocusDisplay::InAppAlert;
  std::function<void(const PushMessage&)> opened_;
};

// Registering never calls back at once; the answers come from a later Tick.
class DesktopMessaging : public MessagingService {
 public:
  DesktopMessaging(DependencyStatus status, std::optional<PushMessage> byHand)
      : status_(status), byHand_(std::move(byHand)) {}

  // Holds one request: a second call before the next Tick replaces the first.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override {
    pendingCheck_ = std::move(done);
  }
  void OnTokenReceived(std::function<void(const std::string&)> handler) override {
    tokenHandlers_.push_back(std::move(handler));
    // Set again by each registration, so a late handler gets the token too; the earlier handlers
    // then receive the same token once more.
    tokenDue_ = true;
  }
  void OnMessageReceived(std::function<void(const PushMessage&)> handler) override {
    messageHandlers_.push_back(std::move(handler));
  }

  void Tick(float unscaledSeconds) override {
    elapsed_ += unscaledSeconds;
    // The slot is emptied before the call, so a callback that asks for another check is answered
    // on the next Tick instead of being wiped.
    if (auto done = std::exchange(pendingCheck_, nullptr)) {
      checked_ = true;
      done(status_);
    }
    // The token waits for an answered check and needs Available; with any other status it is never
    // issued.
    if (tokenDue_ && checked_ && status_ == DependencyStatus::Available) {
      tokenDue_ = false;
      if (token_.empty()) token_ = MakeToken();
      // Works on a copy: a handler may register another one, which could reallocate the vector
      // under the loop.
      auto handlers = tokenHandlers_;
      for (auto& handler : handlers) handler(token_);
    }
    // Waits for neither the check nor the token. The time is the sum of the Tick steps: with steps
    // of 0.25 s the fourth one delivers.
    if (byHand_ && elapsed_ >= kByHandDelaySeconds) {
      const PushMessage message = std::move(*byHand_);
      // Emptied before anyone is called, so the message is delivered once.
      byHand_.reset();
      if (auto* notifications = dynamic_cast<DesktopNotifications*>(Services().notifications.get()))
        notifications->Arrive(message);
      auto handlers = messageHandlers_;
      for (auto& handler : handlers) handler(message);
    }
  }

 private:
  // A registration token of this machine only: nothing outside ever sees it.
  static std::string MakeToken() {
    std::random_device random;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    // The mask keeps the low four bits, an index from 0 to 15: 0x2B gives 11, the letter 'b'.
    for (int i = 0; i < 64; ++i) token += kHex[random() & 0xF];
    return token;
  }

  DependencyStatus status_;
  std::optional<PushMessage> byHand_;
  float elapsed_ = 0;
  std::function<void(DependencyStatus)> pendingCheck_;
  bool checked_ = false;
  bool tokenDue_ = false;
  std::string token_;
  std::vector<std::function<void(const std::string&)>> tokenHandlers_;
  std::vector<std::function<void(const PushMessage&)>> messageHandlers_;
};

// Strips spaces and tabs at both ends, not line breaks; a string of nothing else gives "".
std::string Trim(const std::string& s) {
  const size_t begin = s.find_first_not_of(" \t");
  if (begin == std::string::npos) return "";
  return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

}  // namespace

std::optional<PushMessage> ParsePushMessage(const std::string& text) {
  // Only the first colon splits: "Ann: see 10:30" gives From "Ann" and Body "see 10:30".
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  PushMessage message;
  message.From = Trim(text.substr(0, colon));
  message.Body = Trim(text.substr(colon + 1));
  if (message.From.empty() || message.Body.empty()) return std::nullopt;
  return message;
}

DependencyStatus DesktopDependencyStatus(const DeploymentSettings& s) {
  const bool complete = !s.firebaseProjectId.empty() && !s.firebaseSenderId.empty() && !s.firebaseAppId.empty() &&
                        !s.firebaseApiKey.empty();
  return complete ? DependencyStatus::Available : DependencyStatus::UnavilableMissing;
}

std::unique_ptr<NotificationService> MakeDesktopNotifications() { return std::make_unique<DesktopNotifications>(); }

std::unique_ptr<MessagingService> MakeDesktopMessaging(const DeploymentSettings& settings,
                                                       const std::string& pushMessage) {
  std::optional<PushMessage> byHand;
  if (!pushMessage.empty()) {
    byHand = ParsePushMessage(pushMessage);
    // A malformed text is only warned about; byHand stays empty and the service works without a
    // message.
    if (!byHand) Log().warn("--push-message: \"{}\" is not \"FROM: TEXT\"; no message is delivered", pushMessage);
  }
  return std::make_unique<DesktopMessaging>(DesktopDependencyStatus(settings), std::move(byHand));
}

}  // namespace tp::desktop
