// The advertising component on the scripted ad network and device: a small
// scene with the component, its two dialogs, the shop and the game-over
// states that a video reward switches. A "scene load" clears the world and
// builds the scene again, as loading a scene does; the network and its
// shared video live on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "core/StoreKeys.h"
#include "engine/World.h"
#include "engine/settings/MemorySettingsStore.h"
#include "flow/UIManager.h"
#include "headless/services/ScriptedAds.h"
#include "headless/services/ScriptedDevice.h"
#include "platform/SettingsStore.h"
#include "platform/UI.h"
#include "services/Demo.h"
#include "shop/Shop.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace tp {
namespace {

using Kind = ScriptedAds::Kind;

// Four different ids, so a test can tell which one reached which request. The test for missing ids
// starts from this full set and blanks one field at a time.
DeploymentSettings AllAds() {
  DeploymentSettings s;
  s.AndroidAPPID = "ca-app-pub-1111111111111111~2222222222";
  s.AndroidBanner = "ca-app-pub-1111111111111111/0000000001";
  s.AndroidInterstitial = "ca-app-pub-1111111111111111/0000000002";
  s.AndroidRewarded = "ca-app-pub-1111111111111111/0000000003";
  return s;
}

// Install has to come before Build, because the component takes its ids from the settings of the
// installed services when it starts. The constructor installs a full set, so most tests only call
// Build. Scripted answers such as FinishLoad, Reward and Close change the network at once, but the
// component reacts to their events on a later frame, which is why a Step usually follows them.
class AdsDemoTest : public test::GameHarness {
 protected:
  AdsDemoTest() {
    UseStore(store);
    Install(AllAds());
  }

  // Puts a new network and device in place, with request counts back at zero and nothing loaded.
  // Pointers to the earlier fakes must not be used after this; ads and device are set to the new
  // ones here.
  void Install(const DeploymentSettings& settings) {
    auto services = std::make_shared<OutsideServices>();
    services->settings = settings;
    auto fakeAds = std::make_unique<ScriptedAds>();
    auto fakeDevice = std::make_unique<ScriptedDevice>(dir.Path());
    // Taken before the moves below, which leave the unique pointers null. From then on the
    // services own both fakes and these are only views of them.
    ads = fakeAds.get();
    device = fakeDevice.get();
    services->ads = std::move(fakeAds);
    services->device = std::move(fakeDevice);
    world.SetServices(services);
  }

  // The scene, and its first frame (every Start has run).
  void Build() {
    GameObject& canvas = world.CreateObject("Popups");
    canvas.AddComponent<Canvas>();
    noNetwork = &world.CreateObject("NoNetwork", &canvas.transform());
    // Only this dialog is hidden by hand. The no-video dialog is left active on purpose, so that a
    // test can see the component itself hide it on start.
    noNetwork->SetActive(false);
    noVideo = &world.CreateObject("NoVideo", &canvas.transform());
    UIManager& ui = world.CreateObject("UIManager").AddComponent<UIManager>();
    // After a reload the old entries point to objects of the cleared world.
    states.clear();
    // The order matters: the shop's states are addressed by index, and states mirrors
    // stateGameOVer. Index 1 is the offer and index 2 the earned state, which the reward test
    // reads as states[1] and states[2].
    for (const char* name : {"Characters", "SnailOffer", "SnailEarned"}) {
      states.push_back(&world.CreateObject(name, &canvas.transform()));
      ui.stateGameOVer.emplace_back(states.back());
    }
    Demo& ad = world.CreateObject("Demo").AddComponent<Demo>();
    // Both dialogs are linked before the Step below, since the component's start already hides one
    // of them.
    ad.CheckNoloadVideoDialog = ObjectRef(noVideo);
    ad.checkNetwork = ObjectRef(noNetwork);
    demo = &ad;
    world.CreateObject("Shop").AddComponent<Shop>();
    Step();
  }
  // Services are not installed again, so request counts and the shared video carry over, while
  // demo, the dialogs and states come to point to the new scene's objects.
  void Reload() {
    world.Clear();
    Build();
  }
  // Seconds become whole frames at 60 a second, rounded up: 0.51 s is 30.6 and gives 31 frames.
  // The small amount taken off keeps a product that lands a hair above a whole number from costing
  // an extra frame, so 0.1 s stays at 6.
  void Wait(double seconds) { Step(static_cast<int>(std::ceil(seconds * 60 - 1e-6))); }
  void Online(bool on) {
    device->SetReachability(on ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable);
  }
  // The scripted calls return an empty string when they were possible and otherwise the reason,
  // which then appears in the failure. The assertion leaves only this helper, so the test itself
  // goes on after a failure.
  void Ok(const std::string& why) { ASSERT_EQ(why, ""); }
  // The player watches the loaded video to its reward (or not) and closes it.
  void Watch(bool toTheEnd) {
    // Needs a video request still pending, from the start of the scene or from the close of the
    // video before. The Step at the end delivers the close, which requests the next video, so
    // calls can follow one another directly.
    Ok(ads->FinishLoad(Kind::Video));
    demo->InternetStatus();
    ASSERT_EQ(ads->State(Kind::Video), "shown");
    if (toTheEnd) Ok(ads->Reward());
    Ok(ads->Close(Kind::Video));
    Step();
  }
  int Snails() { return store.GetInt(key::kSnail); }

  MemorySettingsStore store;
  test::TempDir dir{"tp-ads"};
  // Not owned: the fakes belong to the installed services, the objects below to the world. After
  // world.Clear the object pointers are stale until Build runs again.
  ScriptedAds* ads = nullptr;
  ScriptedDevice* device = nullptr;
  Demo* demo = nullptr;
  GameObject *noNetwork = nullptr, *noVideo = nullptr;
  std::vector<GameObject*> states;
};

TEST_F(AdsDemoTest, OnStartEveryAdIsRequestedWithTheDeployedIdsAndTheBannerWaitsForShowBanner) {
  Build();
  EXPECT_EQ(ads->appId(), AllAds().AndroidAPPID);
  EXPECT_EQ(demo->AndroidRewarded, AllAds().AndroidRewarded) << "filled from the settings";
  EXPECT_EQ(ads->LastUnit(Kind::Banner), AllAds().AndroidBanner);
  EXPECT_EQ(ads->LastUnit(Kind::Interstitial), AllAds().AndroidInterstitial);
  EXPECT_EQ(ads->LastUnit(Kind::Video), AllAds().AndroidRewarded);
  for (Kind kind : {Kind::Banner, Kind::Interstitial, Kind::Video}) EXPECT_EQ(ads->Requests(kind), 1);
  EXPECT_FALSE(noVideo->activeSelf()) << "hidden on start";
  // A finished load must not bring the banner up by itself; half a second of frames goes by to
  // show that it stays hidden.
  Ok(ads->FinishLoad(Kind::Banner));
  Step(30);
  EXPECT_EQ(ads->State(Kind::Banner), "hidden");
  demo->showBanner();
  EXPECT_EQ(ads->State(Kind::Banner), "shown");
  demo->hideBanner();
  EXPECT_EQ(ads->State(Kind::Banner), "hidden");
}

TEST_F(AdsDemoTest, AnAdWithoutItsIdIsNeverRequestedAndOneLineSaysSo) {
  struct Case {
    const char* label;
    // A pointer to the settings field to blank, so that one loop can serve all four ids. The three
    // numbers after it are the requests expected for each kind of ad.
    std::string DeploymentSettings::*cleared;
    int banner, interstitial, video;
    const char* logged;
  } cases[] = {
      {"no banner id", &DeploymentSettings::AndroidBanner, 0, 1, 1, "the banner"},
      {"no interstitial id", &DeploymentSettings::AndroidInterstitial, 1, 0, 1, "the interstitial"},
      {"no rewarded id", &DeploymentSettings::AndroidRewarded, 1, 1, 0, "the rewarded video"},
      {"no application id", &DeploymentSettings::AndroidAPPID, 0, 0, 0, "every ad"},
  };
  for (const Case& c : cases) {
    // The old component goes before its network is replaced below.
    world.Clear();
    DeploymentSettings settings = AllAds();
    settings.*c.cleared = "";
    Install(settings);
    // Opened before Build, because the line is logged while the component starts, and new for each
    // case, so that counts do not add up across cases.
    test::LogCapture log;
    Build();
    EXPECT_EQ(ads->Requests(Kind::Banner), c.banner) << c.label;
    EXPECT_EQ(ads->Requests(Kind::Interstitial), c.interstitial) << c.label;
    EXPECT_EQ(ads->Requests(Kind::Video), c.video) << c.label;
    // One line is expected even without the application id, where all three ads are off at once.
    const auto lines = log.Matching("empty in the settings");
    ASSERT_EQ(lines.size(), 1u) << c.label;
    EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    // What is off stays off, and says nothing more.
    demo->showBanner();
    demo->showIntertitial();
    demo->InternetStatus();
    Step(3);
    EXPECT_EQ(log.Matching("empty in the settings").size(), 1u) << c.label;
    if (c.video == 0) {
      EXPECT_TRUE(demo->CheckInternet) << "no video: the no-video dialog";
    }
  }
}

TEST_F(AdsDemoTest, OfflineTheVideoControlOnlyOpensTheNoNetworkDialogAndClosingItAsksForAVideoAgain) {
  Build();
  // Loaded first, so that only the missing network can be what keeps the video from showing.
  Ok(ads->FinishLoad(Kind::Video));
  Online(false);
  demo->InternetStatus();
  Wait(1);
  EXPECT_TRUE(noNetwork->activeSelf());
  EXPECT_EQ(ads->State(Kind::Video), "loaded") << "nothing is shown";
  EXPECT_FALSE(demo->CheckInternet);
  EXPECT_FALSE(noVideo->activeSelf());
  EXPECT_EQ(Snails(), 0);
  demo->DisableCheckInternetDialog();
  EXPECT_FALSE(noNetwork->activeSelf());
  // One request from the start and one from closing the dialog, even though a loaded video is
  // still waiting.
  EXPECT_EQ(ads->Requests(Kind::Video), 2);
}

TEST_F(AdsDemoTest, OnlineBeforeAVideoLoadedTheNoVideoDialogStaysUntilClosedAndClosingRequestsNothing) {
  Build();
  demo->InternetStatus();
  // The press only sets the flag; the dialog follows on the next step, and again on each step
  // while the flag is set.
  EXPECT_TRUE(demo->CheckInternet);
  Step();
  EXPECT_TRUE(noVideo->activeSelf());
  noVideo->SetActive(false);  // whatever hides it, the next step shows it again
  Step();
  EXPECT_TRUE(noVideo->activeSelf());
  EXPECT_FALSE(noNetwork->activeSelf());
  // The pending request still delivers: the next press plays it, the dialog stays.
  Ok(ads->FinishLoad(Kind::Video));
  demo->InternetStatus();
  EXPECT_EQ(ads->State(Kind::Video), "shown");
  Step(5);
  EXPECT_TRUE(noVideo->activeSelf());
  Ok(ads->Close(Kind::Video));
  Step();
  // Read after the Step that delivered the close and its new request, so that the comparison at
  // the end is about closing the dialog alone.
  const int requests = ads->Requests(Kind::Video);
  demo->InternetStatus();  // pressed again before the next video loaded
  Step();
  EXPECT_TRUE(noVideo->activeSelf());
  // This is the call that closes the no-video dialog and clears CheckInternet; the no-network
  // dialog is closed by DisableCheckInternetDialog.
  demo->DisableNetWorkDialog();
  Step(3);
  EXPECT_FALSE(noVideo->activeSelf());
  EXPECT_FALSE(demo->CheckInternet);
  EXPECT_EQ(ads->Requests(Kind::Video), requests);
}

// The video outlives the scenes, so a component that left its handler behind would answer later
// rewards too. Four scenes are built here: with one grant from each, a single reward would give 8
// snails instead of 2.
TEST_F(AdsDemoTest, AVideoWatchedToItsRewardGrantsTwoSnailsOnceAfterReloadsAndEarlierVideos) {
  Build();
  Watch(true);  // an earlier video, rewarded
  Watch(false);
  Wait(3);
  Reload();
  Reload();
  Watch(false);
  Wait(3);
  // Clears what the earlier rewarded video granted, before the last scene is built, so that the
  // new shop starts from zero.
  store.SetInt(key::kSnail, 0);
  Reload();
  ASSERT_EQ(Snails(), 0);

  Ok(ads->FinishLoad(Kind::Video));
  demo->InternetStatus();
  Ok(ads->Reward());
  Step();  // the reward event: the shop's routine starts, on the ad component
  Shop* shop = Shop::_instance.get();
  ASSERT_NE(shop, nullptr);
  // 27 frames, then 6 more below, put the two checks on either side of the 30 frames that make 0.5
  // s.
  Wait(0.45);
  EXPECT_EQ(Snails(), 0) << "granted only after 0.5 s";
  EXPECT_FALSE(shop->IsloadVideo);
  Wait(0.1);
  EXPECT_EQ(Snails(), 2);
  EXPECT_EQ(shop->snailValue, 2);
  EXPECT_TRUE(states[2]->activeSelf()) << "the snail-earned state";
  EXPECT_FALSE(states[1]->activeSelf());
  Ok(ads->Close(Kind::Video));
  // The close has not been delivered yet, so its request is not in this count and shows up as the
  // one more below.
  const int requests = ads->Requests(Kind::Video);
  Wait(3);
  EXPECT_EQ(Snails(), 2) << "one reward, one grant";
  EXPECT_EQ(ads->Requests(Kind::Video), requests + 1) << "the close asks for the next video";
  EXPECT_EQ(ads->State(Kind::Video), "loading");
  EXPECT_FALSE(noVideo->activeSelf());
}

TEST_F(AdsDemoTest, AVideoClosedBeforeItsRewardGrantsNothingAndTheNextOneIsRequested) {
  Build();
  demo->InternetStatus();  // no video yet: the dialog comes up
  Step();
  Watch(false);
  Wait(2);
  EXPECT_EQ(Snails(), 0);
  // One from the start and one from the close; the press that brought up the dialog requested
  // nothing.
  EXPECT_EQ(ads->Requests(Kind::Video), 2);
  EXPECT_EQ(ads->State(Kind::Video), "loading");
  EXPECT_TRUE(noVideo->activeSelf()) << "the dialog the player has not closed stays";
  demo->DisableNetWorkDialog();
  Step();
  EXPECT_FALSE(noVideo->activeSelf());
}

TEST_F(AdsDemoTest, EventsOfTheSharedVideoWithNoAdComponentLeftDoNothing) {
  Build();
  Ok(ads->FinishLoad(Kind::Video));
  demo->InternetStatus();
  Ok(ads->Reward());
  Ok(ads->Close(Kind::Video));
  // The reward and the close are still waiting to be delivered when the component goes. The 60
  // frames after it are longer than the 0.5 s a grant would take.
  world.Clear();  // a scene without the component
  Step(60);
  EXPECT_EQ(Snails(), 0);
  EXPECT_EQ(ads->Requests(Kind::Video), 1);
}

TEST_F(AdsDemoTest, AfterAnInterstitialIsShownTheNextShowingIsANewOneOnceLoaded) {
  Build();
  demo->showIntertitial();
  EXPECT_EQ(ads->State(Kind::Interstitial), "loading") << "not loaded: skipped";
  Ok(ads->FinishLoad(Kind::Interstitial));
  demo->showIntertitial();
  EXPECT_EQ(ads->State(Kind::Interstitial), "shown");
  Ok(ads->Close(Kind::Interstitial));
  Step();
  EXPECT_EQ(ads->Live(Kind::Interstitial), 1) << "the shown one is destroyed";
  EXPECT_EQ(ads->Requests(Kind::Interstitial), 2);
  // The replacement is still loading, so this call is skipped like the first one.
  demo->showIntertitial();
  EXPECT_EQ(ads->State(Kind::Interstitial), "loading");
  Ok(ads->FinishLoad(Kind::Interstitial));
  demo->showIntertitial();
  EXPECT_EQ(ads->State(Kind::Interstitial), "shown");
}

TEST_F(AdsDemoTest, TheBannersClosedEventLeavesExactlyOneBannerNewlyLoaded) {
  Build();
  Ok(ads->FinishLoad(Kind::Banner));
  demo->showBanner();
  Ok(ads->Close(Kind::Banner));
  EXPECT_EQ(ads->Requests(Kind::Banner), 1) << "raised next frame";
  Step();
  EXPECT_EQ(ads->Live(Kind::Banner), 1);
  EXPECT_EQ(ads->Requests(Kind::Banner), 2);
  EXPECT_EQ(ads->State(Kind::Banner), "loading");
  Ok(ads->FinishLoad(Kind::Banner));
  // Shown without another showBanner, unlike the first banner of a scene: the wish to show it
  // passes to the replacement.
  EXPECT_EQ(ads->State(Kind::Banner), "shown");
}

TEST_F(AdsDemoTest, RequestingBannerAndInterstitialAgainNeedsTheNetworkAndReplacesBoth) {
  Build();
  Ok(ads->FinishLoad(Kind::Banner));
  demo->showBanner();
  Online(false);
  demo->InternetStatusRequestBannerAndBigbanner();
  EXPECT_TRUE(noNetwork->activeSelf());
  // Offline the call stops at the dialog, and both counts stay at the one request made on start.
  EXPECT_EQ(ads->Requests(Kind::Banner), 1);
  EXPECT_EQ(ads->Requests(Kind::Interstitial), 1);
  Online(true);
  demo->InternetStatusRequestBannerAndBigbanner();
  EXPECT_EQ(ads->Requests(Kind::Banner), 2);
  EXPECT_EQ(ads->Requests(Kind::Interstitial), 2);
  // The banner replaced would otherwise stay on the screen for good.
  EXPECT_EQ(ads->Live(Kind::Banner), 1);
  EXPECT_EQ(ads->Live(Kind::Interstitial), 1);
}

}  // namespace
}  // namespace tp
