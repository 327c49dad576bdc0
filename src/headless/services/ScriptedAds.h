// The ad network of a headless run: nothing loads, closes or rewards by
// itself. A test or a script finishes or fails a load (at once: a load raises
// nothing), and closes or rewards the ad on the screen; those events are
// raised at the start of the next frame, as the network raises them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ads.h"

namespace tp {

class ScenarioRunner;

class ScriptedAds : public AdService {
 public:
  enum class Kind { Banner, Interstitial, Video };

  ScriptedAds();
  ~ScriptedAds() override;

  void Initialize(const std::string& appId) override;
  std::shared_ptr<BannerAd> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
  RewardedVideoAd& RewardedVideo() override;
  void Tick(float unscaledSeconds) override;

  // Driving. Each returns "" when done, else why it cannot be done now.
  // The newest banner or interstitial, or the video, whose load is pending.
  std::string FinishLoad(Kind kind);
  std::string FailLoad(Kind kind);
  // The closed event of the ad on the screen (the banner: the newest one,
  // shown), raised next frame.
  std::string Close(Kind kind);
  // The rewarded event of the video on the screen, once per showing.
  std::string Reward();

  // Reading. The state of the newest banner or interstitial that is not
  // destroyed, or of the video: "none", "idle" (made, never loaded),
  // "loading", "failed", "shown", "hidden" (a loaded banner kept off the
  // screen), "loaded" (an interstitial or video ready), "closed" (an
  // interstitial after its closed event, not yet destroyed).
  std::string State(Kind kind) const;
  // Whether `state` describes the ad now; "loaded" also holds for a loaded
  // banner, shown or hidden.
  bool InState(Kind kind, const std::string& state) const;
  int Requests(Kind kind) const;  // loads asked for since the start
  int Live(Kind kind) const;      // banners or interstitials made and not destroyed
  const std::string& appId() const { return appId_; }
  int initializeCalls() const { return initializeCalls_; }
  // The ad unit of the last load asked for of that kind.
  std::string LastUnit(Kind kind) const;

  struct Shared;  // what the fake and the ads it made both see

 private:
  class Banner;
  class Interstitial;
  class Video;

  std::shared_ptr<Banner> NewestBanner() const;
  std::shared_ptr<Interstitial> NewestInterstitial() const;
  std::string SettleLoad(Kind kind, bool loaded);

  std::shared_ptr<Shared> shared_;
  std::vector<std::weak_ptr<Banner>> banners_;
  std::vector<std::weak_ptr<Interstitial>> interstitials_;
  std::unique_ptr<Video> video_;
  std::string appId_;
  int initializeCalls_ = 0;
};

// Names "banner", "interstitial", "video"; false for anything else.
bool ParseAdKind(const std::string& word, ScriptedAds::Kind& out);

// `ads load|fail|close banner|interstitial|video`, `ads reward`, and the
// expectations `ads expect banner|interstitial|video STATE`,
// `ads expect requests KIND N` and `ads expect live banner|interstitial N`.
void AddScriptedAdCommands(ScenarioRunner& runner, ScriptedAds& ads);

}  // namespace tp
