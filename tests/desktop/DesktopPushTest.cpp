// Push on the desktop: the hand-delivered message, the dependency check read
// from the deployment settings, the local token, and a message logged when
// there is no desktop notification service.
#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/services/DesktopPush.h"
#include "desktop/services/DesktopServices.h"
#include "engine/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace tp::desktop {
namespace {

// Checks desktop push from the raw "sender: text" string up to the callbacks that receive it.
// Parsing and the dependency status are called directly, without a world. The other tests run a
// World with services from MakeDesktopServices: they register callbacks and then step frames of
// 1/60 s, so arrival is measured in frames.
DeploymentSettings CompleteFirebase() {
  DeploymentSettings s;
  s.oneSignalAppId = "11111111-2222-3333-4444-555555555555";
  s.firebaseProjectId = "p";
  s.firebaseSenderId = "1";
  s.firebaseAppId = "1:1:android:1";
  s.firebaseApiKey = "k";
  return s;
}

// The first colon splits the string and both halves are trimmed, so "  Ann :  a: b " gives "Ann"
// and "a: b". An empty half on either side makes the whole message invalid.
TEST(DesktopPush, TheByHandMessageIsFromThenText) {
  struct Case {
    const char* text;
    std::optional<std::pair<std::string, std::string>> parsed;
  };
  for (const Case& c :
       {Case{"Team: New levels!", std::pair<std::string, std::string>{"Team", "New levels!"}},
        Case{"  Ann :  a: b ", std::pair<std::string, std::string>{"Ann", "a: b"}}, Case{"no colon", std::nullopt},
        Case{": text only", std::nullopt}, Case{"Sender:", std::nullopt}, Case{"", std::nullopt}}) {
    const auto message = ParsePushMessage(c.text);
    // An ASSERT, because c.parsed is dereferenced below once both sides agree on having a value.
    ASSERT_EQ(message.has_value(), c.parsed.has_value()) << c.text;
    if (message) {
      EXPECT_EQ(message->From, c.parsed->first) << c.text;
      EXPECT_EQ(message->Body, c.parsed->second) << c.text;
    }
  }
}

TEST(DesktopPush, TheCheckIsAvailableOnlyWithTheWholeProjectConfiguration) {
  EXPECT_EQ(DesktopDependencyStatus(CompleteFirebase()), DependencyStatus::Available);
  for (std::string DeploymentSettings::*field :
       {&DeploymentSettings::firebaseProjectId, &DeploymentSettings::firebaseSenderId,
        &DeploymentSettings::firebaseAppId, &DeploymentSettings::firebaseApiKey}) {
    // A new complete copy on each pass, so a single field is empty and is shown to be required by
    // itself.
    DeploymentSettings s = CompleteFirebase();
    (s.*field).clear();
    EXPECT_EQ(DesktopDependencyStatus(s), DependencyStatus::UnavilableMissing);
  }
}

// A world with the desktop services and no window, and no session bus.
class DesktopPushWorld : public ::testing::Test {
 protected:
  // SaveEnv reads the live environment, so each variable is saved before it is removed.
  DesktopPushWorld() {
    SaveEnv("DBUS_SESSION_BUS_ADDRESS");
    SaveEnv("XDG_RUNTIME_DIR");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
  }
  // Puts back only what had a value; a name that was unset before stays unset.
  ~DesktopPushWorld() override {
    for (auto& [name, value] : savedEnv_)
      if (value) setenv(name.c_str(), value->c_str(), 1);
  }
  // Called by each test and not by the constructor, so a test can choose its settings and begin
  // capturing the log first.
  void Start(const DeploymentSettings& settings, const std::string& pushMessage) {
    DesktopServiceOptions options;
    options.pushMessage = pushMessage;
    world.SetServices(MakeDesktopServices(settings, data.Path(), nullptr, options));
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
  }
  void SaveEnv(const char* name) {
    const char* value = std::getenv(name);
    savedEnv_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }

  // Declared before world and so destroyed after it: the directory outlives the services that were
  // given its path.
  test::TempDir data{"tp-push"};
  World world;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv_;
};

TEST_F(DesktopPushWorld, TheByHandMessageArrivesAfterAboutASecondAtBothServices) {
  Start(CompleteFirebase(), "Team: New levels!");
  NotificationService& notifications = *world.services().notifications;
  MessagingService& messaging = *world.services().messaging;
  notifications.StartInit("11111111-2222-3333-4444-555555555555", std::nullopt);
  notifications.EndInit();
  notifications.SetInFocusDisplaying(InFocusDisplay::Notification);
  // Empty until the callback runs, which tells "no answer yet" from a status. The callbacks refer
  // to these locals, so world must not be stepped once they are gone.
  std::optional<DependencyStatus> status;
  messaging.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
  std::vector<std::string> tokens, senders;
  messaging.OnTokenReceived([&](const std::string& t) { tokens.push_back(t); });
  messaging.OnMessageReceived([&](const PushMessage& m) { senders.push_back(m.From); });

  test::LogCapture log;
  Step(1);
  EXPECT_EQ(status, DependencyStatus::Available);
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_GE(tokens[0].size(), 32u);
  Step(50);  // 51/60 s
  EXPECT_TRUE(senders.empty());
  // Frame 66, or 1.1 s: with nothing at 0.85 s, delivery has to fall in between.
  Step(15);
  EXPECT_EQ(senders, std::vector<std::string>{"Team"});
  EXPECT_EQ(log.Matching("push: Team: New levels! (no desktop notification: no D-Bus session)").size(), 1u);
  // Two more seconds show that the message, its log line and the token are not repeated.
  Step(120);
  EXPECT_EQ(senders.size(), 1u);
  EXPECT_EQ(log.Matching("New levels!").size(), 1u);
  EXPECT_EQ(tokens.size(), 1u);
}

TEST_F(DesktopPushWorld, WithoutTheProjectConfigurationNoTokenIsIssued) {
  DeploymentSettings settings = CompleteFirebase();
  settings.firebaseApiKey.clear();
  Start(settings, "");
  MessagingService& messaging = *world.services().messaging;
  std::optional<DependencyStatus> status;
  messaging.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
  int tokens = 0;
  messaging.OnTokenReceived([&](const std::string&) { ++tokens; });
  // With the complete configuration the token came after one frame, so five are enough to notice
  // one here.
  Step(5);
  EXPECT_EQ(status, DependencyStatus::UnavilableMissing);
  EXPECT_EQ(tokens, 0);
}

TEST_F(DesktopPushWorld, ABadByHandMessageIsOneWarningAndNothingArrives) {
  // Capturing has to begin before Start, which already logs the warning.
  test::LogCapture log;
  Start(CompleteFirebase(), "no sender here");
  EXPECT_EQ(log.Matching("--push-message: \"no sender here\" is not \"FROM: TEXT\"").size(), 1u);
  int messages = 0;
  world.services().messaging->OnMessageReceived([&](const PushMessage&) { ++messages; });
  // Two seconds, well past the 1.1 s by which a valid message has arrived.
  Step(120);
  EXPECT_EQ(messages, 0);
}

}  // namespace
}  // namespace tp::desktop
