// The ad network, as the game asks it for ads: one banner, one interstitial
// and one shared rewarded video at a time. Ads load on their own schedule;
// every event (closed, rewarded) is raised on the game's main loop, at the
// start of a frame, never inside a call the game makes. A handler is one slot:
// setting it again replaces the previous one. A handler may drop or destroy
// the ad that raised it; the service keeps it alive until the handler returns.
//
// Banners and interstitials belong to whoever holds them: dropping the last
// reference destroys the ad (its card goes off the screen). A load that fails
// raises nothing; the ad just never reports that it is loaded.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tp {

// Where a banner sits; the game only uses the bottom of the screen.
enum class AdPosition { Bottom };

// A banner's size in the ad network's units; a width of kFullWidth spans the
// screen.
struct AdSize {
  static constexpr int kFullWidth = -1;
  int width = kFullWidth;
  int height = 60;
};

// What a rewarded video grants, as the network reports it.
struct Reward {
  std::string type;
  double amount = 0;
};

// A banner is visible from its creation, as the network's banners are: it
// appears once loaded unless Hide came first. Show and Hide may come before
// the load finishes; the last one holds.
class BannerAd {
 public:
  virtual ~BannerAd() = default;
  // Starts loading with the network's default request (no targeting).
  virtual void LoadAd() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Removes the banner for good; later calls on it do nothing.
  virtual void Destroy() = 0;
  std::function<void()> OnAdClosed;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void LoadAd() = 0;
  virtual bool IsLoaded() const = 0;
  // Shows it over everything when loaded; otherwise does nothing.
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  std::function<void()> OnAdClosed;
};

// The network's one rewarded-video object, shared for the whole run: its
// handlers outlive the scene that set them, so they must not point into it.
class RewardedVideoAd {
 public:
  virtual ~RewardedVideoAd() = default;
  // Loads the next video; while one is loaded or loading, does nothing more.
  // A video being shown does not stop the next one from loading.
  virtual void LoadAd(const std::string& adUnitId) = 0;
  virtual bool IsLoaded() const = 0;
  // Plays the loaded video; without one, does nothing. OnAdRewarded is raised
  // only for a video watched to its end, OnAdClosed for every close.
  virtual void Show() = 0;
  std::function<void()> OnAdClosed;
  std::function<void(const Reward&)> OnAdRewarded;
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void Initialize(const std::string& appId) = 0;
  virtual std::shared_ptr<BannerAd> CreateBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
  virtual RewardedVideoAd& RewardedVideo() = 0;
  // Called once a frame, at its start, with the real time that passed; loads
  // finish and events are raised from here.
  virtual void Tick(float /*unscaledSeconds*/) {}
};

}  // namespace tp
