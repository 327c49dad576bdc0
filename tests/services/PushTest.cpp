/*
 * Plays two startup components against scripted push services: one sets up notifications a tenth
 * of a second after the scene's first start, the other asks for a dependency check at three tenths
 * and subscribes if the answer is good. Each test loads the same small scene, advances time by
 * frames of 1/60 s, and reads what the fakes counted and what the log captured. Both components
 * keep once-per-process flags, so loading the scene a second time within a test must change
 * nothing, while a test that wants a new first start has to reset them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "services/SharePushFixture.h"
#include "support/LogCapture.h"

namespace tp {
namespace {

constexpr const char* kPushScene = R"({"version": 1, "name": "Test", "objects": [
  {"name": "OneSignalManeger", "components": [{"type": "OneSignalManeger"}]},
  {"name": "Fierbasee", "components": [{"type": "Fierbasee"}]}
]})";

class PushTest : public servicetest::SharePushFixture {
 protected:
  // The base constructor has filled in `settings` by now. The services must be installed before
  // the accessors below, which dereference the handles that UseServices() fills.
  PushTest() { UseServices(); }
  ScriptedNotifications& notifications() { return *fakes.notifications; }
  ScriptedMessaging& messaging() { return *fakes.messaging; }
  Fierbasee* firebase() { return FindComponent<Fierbasee>(); }
};

TEST_F(PushTest, TheNotificationServiceIsInitialisedOnceATenthOfASecondAfterTheFirstStart) {
  test::LogCapture log;
  LoadScene(kPushScene);
  Step(5);  // 5/60 s: the routine still waits
  EXPECT_EQ(notifications().initCount(), 0);
  // Seven frames in all, 7/60 = 0.117 s, so the 0.1 s wait has passed.
  Step(2);
  ASSERT_EQ(notifications().initCount(), 1);
  EXPECT_EQ(notifications().appId(), settings.oneSignalAppId);
  EXPECT_EQ(notifications().projectNumber(), std::nullopt);
  EXPECT_TRUE(notifications().hasOpenedHandler());
  EXPECT_EQ(notifications().endInitCount(), 1);
  EXPECT_EQ(notifications().display(), InFocusDisplay::Notification);

  // The scene again, as after a trip to the menu: the new component does nothing.
  LoadScene(kPushScene);
  WaitSeconds(1);
  EXPECT_EQ(notifications().initCount(), 1);
  EXPECT_EQ(notifications().endInitCount(), 1);
  EXPECT_EQ(log.Matching("OneSignalManegerHere").size(), 1u);
}

TEST_F(PushTest, AMessageInFrontIsShownAndOpeningItChangesNothingInTheGame) {
  LoadScene(kPushScene);
  WaitSeconds(0.5);
  const nlohmann::json storeBefore = store.Dump();
  messaging().Arrive(PushMessage{"Tumblepaw team", "", "New levels!"}, &notifications());
  Step();
  ASSERT_EQ(notifications().shown().size(), 1u);
  EXPECT_EQ(notifications().shown()[0].Body, "New levels!");
  const size_t objectsBefore = world.Roots().size();
  // Capturing starts after the message has arrived, so the empty log at the end speaks for the
  // opening alone.
  test::LogCapture log;
  ASSERT_TRUE(notifications().OpenLast());
  Step();
  EXPECT_EQ(store.Dump(), storeBefore);
  EXPECT_EQ(world.Roots().size(), objectsBefore);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PushTest, TheDependencyCheckIsAskedOnceThreeTenthsOfASecondAfterTheFirstStart) {
  LoadScene(kPushScene);
  Step(17);  // 17/60 s
  EXPECT_EQ(messaging().checks(), 0);
  // 19/60 = 0.317 s, just past the 0.3 s wait; 17/60 = 0.283 s was just short of it.
  Step(2);
  EXPECT_EQ(messaging().checks(), 1);
  LoadScene(kPushScene);
  WaitSeconds(1);
  EXPECT_EQ(messaging().checks(), 1);
}

TEST_F(PushTest, AnyStatusButAvailableLogsTheErrorAndSubscribesNothing) {
  for (DependencyStatus status : {DependencyStatus::UnavailableDisabled, DependencyStatus::UnavailableInvalid,
                                  DependencyStatus::UnavilableMissing, DependencyStatus::UnavailablePermission,
                                  DependencyStatus::UnavailableUpdaterequired, DependencyStatus::UnavailableUpdating,
                                  DependencyStatus::UnavailableOther}) {
    SCOPED_TRACE(DependencyStatusName(status));
    // The fixture resets these flags once per test, but this loop needs a first start for each
    // status. Without the resets the second round would ask for no check and log no error.
    OneSignalManeger::ResetOncePerProcess();
    Fierbasee::ResetOncePerProcess();
    UseServices();
    test::LogCapture log;
    LoadScene(kPushScene);
    // The answer is set before the check is made at 0.3 s; the half second then covers both the
    // check and its result.
    messaging().AnswerDependencies(status);
    WaitSeconds(0.5);
    EXPECT_EQ(
        log.Matching("[error] Could not resolve all Firebase dependencies: " + DependencyStatusName(status)).size(),
        1u);
    EXPECT_EQ(messaging().messageHandlers(), 0);
    EXPECT_EQ(messaging().tokenHandlers(), 0);
    EXPECT_EQ(firebase()->app, "");
    // With no handlers subscribed, neither the token nor the message may leave a "Received" line.
    messaging().IssueToken("tok-123");
    messaging().Arrive(PushMessage{"Alice", "", "hi"}, nullptr);
    Step();
    EXPECT_TRUE(log.Matching("Received").empty());
  }
}

TEST_F(PushTest, WhenAvailableTheTokenIsNeverLoggedAndAMessageLogsItsSender) {
  test::LogCapture log;
  LoadScene(kPushScene);
  messaging().AnswerDependencies(DependencyStatus::Available);
  WaitSeconds(0.5);
  EXPECT_EQ(firebase()->app, "[DEFAULT]");
  EXPECT_TRUE(log.Matching("Could not resolve").empty());

  // Made up here: only whether it reaches the log matters.
  const std::string token = "made-up-token-for-this-test";
  messaging().IssueToken(token);
  Step();
  EXPECT_EQ(log.Matching("Received a registration token").size(), 1u);
  EXPECT_TRUE(log.Matching(token).empty());

  // Loaded again: the subscriptions stay as they were, so one message is one line.
  LoadScene(kPushScene);
  WaitSeconds(0.5);
  messaging().Arrive(PushMessage{"Alice", "Title", "Body"}, nullptr);
  Step();
  const auto lines = log.Matching("Received a new message from: ");
  ASSERT_EQ(lines.size(), 1u);
  // The entry may run over several lines, so the comparison stops at the first line break.
  EXPECT_EQ(lines[0].substr(0, lines[0].find('\n')), "[info] Received a new message from: Alice");
}

}  // namespace
}  // namespace tp
