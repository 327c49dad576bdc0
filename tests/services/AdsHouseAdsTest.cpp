// The desktop player's ad network, the game's own cards, on a bare world
// stepped at 1/60 s of real time: how long a load takes, when the
// interstitial can be closed, when the video rewards, what a card over the
// game takes from it, and what a scene load leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/Registration.h"
#include "desktop/services/HouseAds.h"
#include "engine/World.h"
#include "platform/Input.h"
#include "platform/UI.h"

namespace tp {
namespace {

// Counts the game's taps and key presses, as the running character sees them.
class InputProbe : public Component {
 public:
  int taps = 0, keys = 0;
  // Looks at the input of the current frame only, so a press that a card has taken is missing from
  // the counts. Both keys in one frame count once.
  void Update() override {
    if (Input::GetMouseButtonDown(0)) ++taps;
    if (Input::GetKeyDown("Escape") || Input::GetKeyDown("A")) ++keys;
  }
};

// Runs on a plain World without the game harness, so time moves only through Step. The video and
// its handlers belong to the service and survive world.Clear; probe is an object of the world and
// does not.
class AdsHouseAdsTest : public ::testing::Test {
 protected:
  // Handed to the ad service, so the waits below follow from it. Tests wait 0.1 s less or more
  // than this to stand clearly before or after the end of a load.
  static constexpr float kLoad = 1.5f;

  AdsHouseAdsTest() {
    // The game's components and the cards' own ones are registered before any object is made or
    // any ad is shown.
    RegisterAllComponents();
    desktop::RegisterHouseAdComponents();
    auto services = std::make_shared<OutsideServices>();
    services->ads = desktop::MakeHouseAds(kLoad);
    // Stays valid because the world keeps the services that own it.
    ads = services->ads.get();
    world.SetServices(services);
    probe = &world.CreateObject("Probe").AddComponent<InputProbe>();
    // Set once for the whole test: there is one shared video, while each interstitial is a new
    // object and gets its handler in ShownInterstitial.
    ads->RewardedVideo().OnAdClosed = [this] { ++videoClosed; };
    ads->RewardedVideo().OnAdRewarded = [this](const Reward&) { ++rewards; };
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(1.0 / 60);
  }
  // Rounds to the nearest frame, so 0.2 s is 12 steps.
  void Wait(double seconds) { Step(static_cast<int>(std::lround(seconds * 60))); }
  // Active cards only, as a player sees them.
  bool Shown(const char* path) { return world.Find(path) != nullptr; }
  // A press and release on the button at `path`, as the player's mouse does.
  void Click(const char* path) {
    GameObject* button = world.Find(path);
    ASSERT_NE(button, nullptr) << path;
    std::string why;
    ASSERT_TRUE(UiEvents::ClickObject(*button, why)) << why;
  }
  // Returns with the card up for one frame. The load is waited out first, since an ad has to be
  // loaded before it can be shown, and the ad is returned so that the caller keeps hold of it.
  std::shared_ptr<InterstitialAd> ShownInterstitial() {
    auto ad = ads->CreateInterstitial("unit");
    ad->OnAdClosed = [this] { ++interstitialClosed; };
    ad->LoadAd();
    Wait(kLoad + 0.1);
    ad->Show();
    Step();
    return ad;
  }

  World world;
  AdService* ads = nullptr;
  InputProbe* probe = nullptr;
  int videoClosed = 0, rewards = 0, interstitialClosed = 0;
};

TEST_F(AdsHouseAdsTest, AnAdIsReadyAfterTheLoadTimeOfRealTimeAndTheBannerShowsThenUnlessHidden) {
  auto banner = ads->CreateBanner("unit", AdSize{}, AdPosition::Bottom);
  auto interstitial = ads->CreateInterstitial("unit");
  banner->LoadAd();
  interstitial->LoadAd();
  ads->RewardedVideo().LoadAd("unit");
  world.SetTimeScale(0);  // real time, not game time
  // 84 frames, and 12 more below make 96, so the 90 frames of a 1.5 s load end between the two
  // groups of checks.
  Wait(kLoad - 0.1);
  EXPECT_FALSE(Shown("HouseAdBanner"));
  EXPECT_FALSE(interstitial->IsLoaded());
  EXPECT_FALSE(ads->RewardedVideo().IsLoaded());
  Wait(0.2);
  // Nobody called Show: a banner comes up with its load, while the interstitial and the video wait
  // to be asked.
  EXPECT_TRUE(Shown("HouseAdBanner/Strip/Close"));
  EXPECT_TRUE(interstitial->IsLoaded());
  EXPECT_TRUE(ads->RewardedVideo().IsLoaded());
  EXPECT_FALSE(Shown("HouseAdInterstitial")) << "loading shows nothing else";
  banner->Hide();
  Step();
  EXPECT_FALSE(Shown("HouseAdBanner"));
  banner->Show();
  Step();
  EXPECT_TRUE(Shown("HouseAdBanner"));
  banner.reset();  // let go of: its card goes too
  Step();
  EXPECT_EQ(world.Find("HouseAdBanner"), nullptr);
}

TEST_F(AdsHouseAdsTest, TheInterstitialsCloseButtonAppearsOnlyAfterTheWait) {
  auto ad = ShownInterstitial();
  EXPECT_TRUE(Shown("HouseAdInterstitial/Card"));
  EXPECT_FALSE(ad->IsLoaded()) << "a showing uses it up";
  // Stops about 0.2 s short of the wait. The Escape step and the 0.3 s after it then carry the
  // card just past it.
  Wait(desktop::kInterstitialCloseAfter - 0.2);
  EXPECT_FALSE(Shown("HouseAdInterstitial/Card/Close"));
  world.SetFrameInput(FrameInput::Key("Escape"));  // not yet: the back key does nothing either
  Step();
  EXPECT_TRUE(Shown("HouseAdInterstitial"));
  Wait(0.3);
  ASSERT_TRUE(Shown("HouseAdInterstitial/Card/Close"));
  EXPECT_EQ(interstitialClosed, 0);
  Click("HouseAdInterstitial/Card/Close");
  Step();
  EXPECT_EQ(interstitialClosed, 1);
  EXPECT_FALSE(Shown("HouseAdInterstitial"));
  // A further second, to catch a close that is reported twice.
  Wait(1);
  EXPECT_EQ(interstitialClosed, 1);
}

TEST_F(AdsHouseAdsTest, TheVideoMovesAndRewardsOnlyWhenItsCountdownHasRunOut) {
  struct Case {
    float closeAfter;
    int rewards;
  };
  // The first case closes 0.2 s before the countdown ends and gets nothing; the second stays a
  // second longer and gets one reward.
  for (Case c : {Case{desktop::kVideoSeconds - 0.2f, 0}, Case{desktop::kVideoSeconds + 1, 1}}) {
    videoClosed = rewards = 0;
    ads->RewardedVideo().LoadAd("unit");
    Wait(kLoad + 0.1);
    ads->RewardedVideo().Show();
    Step();
    ASSERT_TRUE(Shown("HouseAdVideo/Card/Close")) << "closable from the start";
    GameObject* runner = world.Find("HouseAdVideo/Card/Stage/Runner");
    ASSERT_NE(runner, nullptr);
    // A copy, so that it keeps the old position while the runner moves on.
    const Vector2 before = runner->GetComponent<RectTransform>()->anchoredPosition;
    Wait(0.2);
    EXPECT_NE(runner->GetComponent<RectTransform>()->anchoredPosition.y, before.y) << "the card moves";
    // The 0.2 s spent on watching the movement is part of the time before the close.
    Wait(c.closeAfter - 0.2);
    EXPECT_EQ(rewards, c.rewards) << c.closeAfter;
    // The reward comes while the card is still up, and the card does not close by itself when the
    // countdown ends.
    EXPECT_EQ(videoClosed, 0);
    Click("HouseAdVideo/Card/Close");
    Step();
    EXPECT_EQ(videoClosed, 1) << c.closeAfter;
    // Closing neither adds a second reward nor makes up for one that was missed.
    EXPECT_EQ(rewards, c.rewards) << c.closeAfter;
    EXPECT_FALSE(Shown("HouseAdVideo"));
  }
}

TEST_F(AdsHouseAdsTest, AFullScreenCardTakesTheGamesTapAndKeysAndEscapeClosesItOnceItCanBe) {
  GameObject& screen = world.CreateObject("Screen");
  screen.AddComponent<Canvas>();
  GameObject& play = world.CreateObject("Play", &screen.transform());
  play.AddComponent<Button>();
  std::string why;
  // First without a card, to prove that the tap and the button do reach the game; otherwise the
  // refusals below would show nothing.
  world.SetFrameInput(FrameInput::Tap());
  Step();
  ASSERT_EQ(probe->taps, 1) << "no card: the game has the tap";
  ASSERT_TRUE(UiEvents::ClickObject(play, why)) << why;
  auto ad = ShownInterstitial();
  EXPECT_FALSE(UiEvents::ClickObject(play, why)) << "the card lies over the game's buttons";
  world.SetFrameInput(FrameInput::Tap());
  world.SetFrameInput(FrameInput::Key("A"));
  Step();
  EXPECT_EQ(probe->taps, 1);
  EXPECT_EQ(probe->keys, 0);
  Wait(desktop::kInterstitialCloseAfter);
  world.SetFrameInput(FrameInput::Key("Escape"));
  Step();
  EXPECT_EQ(interstitialClosed, 1);
  EXPECT_EQ(probe->keys, 0) << "the back key closed the card, not the game's screen";
  world.SetFrameInput(FrameInput::Tap());
  Step();
  // The tap before the card and this one; the tap made under the card was not kept for later.
  EXPECT_EQ(probe->taps, 2);
}

TEST_F(AdsHouseAdsTest, ASceneLoadTakesTheCardsAwayAndTheyDoNotComeBack) {
  auto banner = ads->CreateBanner("unit", AdSize{}, AdPosition::Bottom);
  banner->LoadAd();
  ads->RewardedVideo().LoadAd("unit");
  Wait(kLoad + 0.1);
  ads->RewardedVideo().Show();
  Step();
  ASSERT_TRUE(Shown("HouseAdBanner"));
  ASSERT_TRUE(Shown("HouseAdVideo"));
  world.Clear();  // what a scene load does to the old scene's objects
  Step();
  EXPECT_EQ(videoClosed, 1) << "the video taken away counts as closed";
  EXPECT_EQ(rewards, 0);
  // The old banner can still be called, but showing it must not build its card again in the new
  // scene.
  banner->Hide();
  banner->Show();
  Wait(1);
  // Goes through the root objects by name, as Shown would miss a card that is there but inactive.
  for (GameObject* root : world.Roots())
    EXPECT_NE(root->name, "HouseAdBanner") << "a banner of the old scene stays gone";
  // The next ones show in the new scene.
  auto next = ads->CreateBanner("unit", AdSize{}, AdPosition::Bottom);
  next->LoadAd();
  // The shared video can be loaded and shown again after its card was taken away in the middle of
  // a showing.
  ads->RewardedVideo().LoadAd("unit");
  Wait(kLoad + 0.1);
  EXPECT_TRUE(Shown("HouseAdBanner"));
  ads->RewardedVideo().Show();
  Step();
  EXPECT_TRUE(Shown("HouseAdVideo"));
}

}  // namespace
}  // namespace tp
