// The advertising component: one banner at the bottom of the play screen, one
// interstitial for some screen changes and the ad network's shared rewarded
// video, which the snail offer plays for 2 snails. It also asks the machine
// for the network state before a video and keeps two dialogs: no network, and
// no video ready.
//
// The network's identifiers come from the deployment settings when the
// component is created; an ad whose unit id is empty there is off (never
// requested), and without the application id every ad is off. Events of the
// network (closed, rewarded) arrive at the start of a frame. The video's
// handlers are one slot each on the network's shared object, which outlives
// every scene: they reach the component through _instance only, so an event
// runs each handler once, on the component that is registered now.
#pragma once

#include <memory>
#include <string>

#include "core/Singleton.h"
#include "platform/Ads.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace tp {

// Ad handles in dumps and scene data: null when there is none, else what the
// network says of it. Only the game makes them, so data can only clear one.
template <>
struct FieldCodec<std::shared_ptr<BannerAd>> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "banner"; }
  static std::string Read(const Json& j, std::shared_ptr<BannerAd>& out, BuildContext*);
  static Json Write(const std::shared_ptr<BannerAd>& v);
};

template <>
struct FieldCodec<std::shared_ptr<InterstitialAd>> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "interstitial"; }
  static std::string Read(const Json& j, std::shared_ptr<InterstitialAd>& out, BuildContext*);
  static Json Write(const std::shared_ptr<InterstitialAd>& v);
};

// The shared video is the current services' object; a pointer left over from
// services that were replaced reads as none and is never touched.
template <>
struct FieldCodec<RewardedVideoAd*> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "rewarded video"; }
  static std::string Read(const Json& j, RewardedVideoAd*& out, BuildContext*);
  static Json Write(RewardedVideoAd* const& v);
};

class Demo : public Component {
 public:
  static inline Ref<Demo> _instance;

  static constexpr int kBannerHeight = 60;  // the network's size units, full width

  std::shared_ptr<BannerAd> bannerview;          // replaced on every banner request
  RewardedVideoAd* rewardBasedVideo = nullptr;   // the network's shared one, once requested
  std::shared_ptr<InterstitialAd> interstitial;  // replaced on every interstitial request
  ObjectRef CheckNoloadVideoDialog;              // online, but no video is ready
  ObjectRef checkNetwork;                        // no network
  bool CheckInternet = false;                    // a video was asked for and none was ready
  std::string AndroidAPPID, AndroidBanner, AndroidInterstitial, AndroidRewarded;
  // Empty, and read by nothing: the Android set serves every platform.
  std::string iOSAPPID, iOSBanner, iOSInterstitial, iOSRewarded;

  void Awake() override;
  void Start() override;
  void Update() override;

  void requestBanner();
  void showBanner();
  void hideBanner();
  void requestInterestitial();
  // Shows the interstitial when one exists and is loaded; never requests one.
  void showIntertitial();
  // The rewarded video when it is loaded, else the no-video dialog.
  void ShowVideo();
  // The watch-video control: offline, the no-network dialog; else ShowVideo.
  void InternetStatus();
  // Offline, the no-network dialog; online, a new banner and interstitial.
  void InternetStatusRequestBannerAndBigbanner();
  // Closes the no-video dialog; requests nothing.
  void DisableNetWorkDialog();
  // Closes the no-network dialog and asks for a video again.
  void DisableCheckInternetDialog();
  void RequestRewardBasedVideo();

  // The network's events.
  void HandClosed();
  void Bannerview_AdClosed();
  void RewardBasedVideo_OnAdClosed();
  // Starts the shop's reward routine on this component; the network's amount
  // and type are not used.
  void RewardBasedVideo_OnAdRewarded(const Reward& reward);

  static void Reflect(TypeBuilder<Demo>& t);

 private:
  // The video object, if it is still the current services' one.
  RewardedVideoAd* Video() const;
  void RewardedByBinding() { RewardBasedVideo_OnAdRewarded(Reward{}); }
};

}  // namespace tp
