// The outside services on the world: a world starts with every feature off,
// and installed services are ticked once a frame before anything plays, so
// the events they raise reach the game on its main loop.
#include "engine/core/WorldFixture.h"
#include "platform/Services.h"

namespace tp::coretest {
namespace {

class OutsideServicesOnTheWorld : public WorldFixture {};

// An ad network that notes each tick in the play log with the frame it is in.
class TickingAds : public AdService {
 public:
  void Initialize(const std::string&) override {}
  std::shared_ptr<BannerAd> CreateBanner(const std::string&, AdSize, AdPosition) override { return nullptr; }
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string&) override { return nullptr; }
  RewardedVideoAd& RewardedVideo() override { return video_; }
  void Tick(float seconds) override {
    if (CoreRecorder::log) CoreRecorder::log->Add(CoreRecorder::At("Ads.Tick"));
    ticked += seconds;
  }
  float ticked = 0;

 private:
  struct NoVideo : RewardedVideoAd {
    void LoadAd(const std::string&) override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
  } video_;
};

TEST_F(OutsideServicesOnTheWorld, AWorldWithoutServicesHasEveryFeatureOff) {
  OutsideServices& s = Services();
  EXPECT_EQ(s.device->InternetReachability(), NetworkReachability::NotReachable);
  EXPECT_FALSE(s.device->OpenURL("https://example.com/"));
  auto interstitial = s.ads->CreateInterstitial("unit");
  interstitial->LoadAd();
  bool loginAnswered = false;
  s.social->LogInWithReadPermissions({"public_profile"}, [&](const LoginResult& r) {
    loginAnswered = true;
    EXPECT_TRUE(r.Error.has_value());
  });
  EXPECT_FALSE(loginAnswered) << "answers come on the main loop, not inside the call";
  Step(3);
  EXPECT_TRUE(loginAnswered);
  EXPECT_FALSE(interstitial->IsLoaded());
  EXPECT_FALSE(s.social->IsLoggedIn());
}

TEST_F(OutsideServicesOnTheWorld, InstalledServicesTickAtTheStartOfEveryFrameOnRealTime) {
  auto services = std::make_shared<OutsideServices>();
  auto ads = std::make_unique<TickingAds>();
  TickingAds* tickingAds = ads.get();
  services->ads = std::move(ads);
  world.SetServices(services);
  EXPECT_NE(Services().device, nullptr) << "the slots left empty are filled with the off services";

  Spawn("Tile").AddComponent<CoreRecorder>();
  world.SetTimeScale(0);  // a paused game still gets its ads' events
  Step(2);
  EXPECT_LT(log.IndexOf("Ads.Tick@1"), log.IndexOf("Tile.Update@1"));
  EXPECT_LT(log.IndexOf("Ads.Tick@2"), log.IndexOf("Tile.Update@2"));
  EXPECT_NEAR(tickingAds->ticked, 2 * kFrameSeconds, 1e-6);
}

}  // namespace
}  // namespace tp::coretest
