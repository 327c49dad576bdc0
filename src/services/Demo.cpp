/*
 * Runs one banner, one interstitial and one rewarded video through the ad service and reacts to
 * their events. Awake copies the identifiers, Start initialises the service and makes the first
 * requests, and from then on a closed ad leads to a new request of its kind. The request methods
 * return early while an identifier is empty, so the show and hide methods must cope with a missing
 * ad. CheckInternet carries a failed video request from ShowVideo to Update, which opens the
 * dialog.
 */
#include "services/Demo.h"

#include <vector>

#include "core/ActiveIfSet.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "shop/Shop.h"

namespace tp {

namespace {

// Returns an empty string for success and the error text otherwise. The Read methods clear their
// handle only on success, so rejected data leaves it as it was.
std::string OnlyNull(const Json& j, const char* what) {
  if (j.is_null()) return "";
  return std::string("expected null: ") + what + " is made by the game, found " + DescribeJson(j);
}

// The one line at start that says what is off for want of an identifier;
// empty when everything is on.
std::string AdsOff(const Demo& ads) {
  // Without the application id no unit can be requested, so the separate unit ids are not looked
  // at.
  if (ads.AndroidAPPID.empty()) return "every ad is off: the application id is empty in the settings";
  std::vector<const char*> off;
  if (ads.AndroidBanner.empty()) off.push_back("the banner");
  if (ads.AndroidInterstitial.empty()) off.push_back("the interstitial");
  if (ads.AndroidRewarded.empty()) off.push_back("the rewarded video");
  if (off.empty()) return "";
  std::string out;
  // With the banner and the rewarded video empty this gives "the banner, the rewarded video",
  // followed by " are off"; a single entry takes " is off".
  for (size_t i = 0; i < off.size(); ++i) out += (i ? ", " : "") + std::string(off[i]);
  return out + (off.size() > 1 ? " are" : " is") + " off: the ad unit id is empty in the settings";
}

}  // namespace

std::string FieldCodec<std::shared_ptr<BannerAd>>::Read(const Json& j, std::shared_ptr<BannerAd>& out, BuildContext*) {
  std::string err = OnlyNull(j, "a banner");
  if (err.empty()) out.reset();
  return err;
}

Json FieldCodec<std::shared_ptr<BannerAd>>::Write(const std::shared_ptr<BannerAd>& v) {
  return v ? Json("banner") : Json();
}

std::string FieldCodec<std::shared_ptr<InterstitialAd>>::Read(const Json& j, std::shared_ptr<InterstitialAd>& out,
                                                              BuildContext*) {
  std::string err = OnlyNull(j, "an interstitial");
  if (err.empty()) out.reset();
  return err;
}

Json FieldCodec<std::shared_ptr<InterstitialAd>>::Write(const std::shared_ptr<InterstitialAd>& v) {
  if (!v) return Json();
  return v->IsLoaded() ? "loaded" : "not loaded";
}

std::string FieldCodec<RewardedVideoAd*>::Read(const Json& j, RewardedVideoAd*& out, BuildContext*) {
  std::string err = OnlyNull(j, "the rewarded video");
  if (err.empty()) out = nullptr;
  return err;
}

Json FieldCodec<RewardedVideoAd*>::Write(RewardedVideoAd* const& v) {
  // The addresses are compared before IsLoaded is called, so a pointer to a replaced object is
  // never dereferenced.
  if (!v || v != &Services().ads->RewardedVideo()) return Json();
  return v->IsLoaded() ? "loaded" : "not loaded";
}

// ---- life cycle -----------------------------------------------------------------

void Demo::Awake() {
  RegisterInstance(_instance, this);
  // The identifiers must be in place before Start, which tests them for emptiness and makes the
  // first requests.
  const DeploymentSettings& settings = Services().settings;
  AndroidAPPID = settings.AndroidAPPID;
  AndroidBanner = settings.AndroidBanner;
  AndroidInterstitial = settings.AndroidInterstitial;
  AndroidRewarded = settings.AndroidRewarded;
  iOSAPPID = settings.iOSAPPID;
  iOSBanner = settings.iOSBanner;
  iOSInterstitial = settings.iOSInterstitial;
  iOSRewarded = settings.iOSRewarded;
}

void Demo::Start() {
  if (const std::string off = AdsOff(*this); !off.empty()) Log().info("ads: {}", off);
  // Initialisation comes ahead of the three requests below, which check the same application id
  // themselves.
  if (!AndroidAPPID.empty()) Services().ads->Initialize(AndroidAPPID);
  requestBanner();
  requestInterestitial();
  RequestRewardBasedVideo();
  SetActiveIfSet(CheckNoloadVideoDialog, false);
  // Until a level is chosen.
  if (bannerview) bannerview->Hide();
}

void Demo::Update() {
  // While the flag is set the dialog is activated again every frame, so hiding the dialog alone
  // does not keep it closed.
  if (CheckInternet) SetActiveIfSet(CheckNoloadVideoDialog, true);
}

// ---- banner and interstitial --------------------------------------------------

void Demo::requestBanner() {
  if (AndroidAPPID.empty() || AndroidBanner.empty()) return;
  // The banner replaced would stay on the screen with nothing left to hide it.
  if (bannerview) bannerview->Destroy();
  bannerview =
      Services().ads->CreateBanner(AndroidBanner, AdSize{AdSize::kFullWidth, kBannerHeight}, AdPosition::Bottom);
  // The old banner is gone by now, so a failed creation leaves no banner, and showBanner and
  // hideBanner then do nothing.
  if (!bannerview) return;
  bannerview->LoadAd();
  // Events arrive at the start of a frame, so a handler set after LoadAd still catches them. It
  // holds a handle, not the bare pointer, because the banner may outlive this component.
  bannerview->OnAdClosed = [self = Ref<Demo>(this)] {
    if (Demo* ads = self.get()) ads->Bannerview_AdClosed();
  };
}

void Demo::showBanner() {
  if (bannerview) bannerview->Show();
}

void Demo::hideBanner() {
  if (bannerview) bannerview->Hide();
}

void Demo::requestInterestitial() {
  if (AndroidAPPID.empty() || AndroidInterstitial.empty()) return;
  // Only one interstitial is kept; the earlier one is destroyed before its handle is overwritten.
  if (interstitial) interstitial->Destroy();
  interstitial = Services().ads->CreateInterstitial(AndroidInterstitial);
  if (!interstitial) return;
  interstitial->LoadAd();
  interstitial->OnAdClosed = [self = Ref<Demo>(this)] {
    if (Demo* ads = self.get()) ads->HandClosed();
  };
}

void Demo::showIntertitial() {
  // The handle stays set after Show; HandClosed swaps the ad for a new one once the player has
  // closed it.
  if (interstitial && interstitial->IsLoaded()) {
    Log().debug("Demo.showIntertitial: shown");
    interstitial->Show();
  } else {
    Log().debug("Demo.showIntertitial: none loaded; skipped");
  }
}

void Demo::HandClosed() {
  if (interstitial) {
    interstitial->Destroy();
    // The handle is emptied here because requestInterestitial may return before it replaces
    // anything, which would leave a destroyed ad in the field.
    interstitial.reset();
  }
  requestInterestitial();
}

void Demo::Bannerview_AdClosed() {
  if (bannerview) {
    bannerview->Destroy();
    // As in HandClosed, the handle is emptied first in case the new request returns early.
    bannerview.reset();
  }
  requestBanner();
}

// ---- rewarded video ---------------------------------------------------------------

RewardedVideoAd* Demo::Video() const {
  RewardedVideoAd* current = &Services().ads->RewardedVideo();
  // Null covers two cases: no video was ever requested, or the stored pointer belongs to services
  // that have since been replaced. Callers must test the result before using it.
  return rewardBasedVideo == current ? current : nullptr;
}

void Demo::RequestRewardBasedVideo() {
  if (AndroidAPPID.empty() || AndroidRewarded.empty()) return;
  // Taken afresh on each request, so that Video() accepts the pointer again after the services
  // were replaced. Setting the slots anew replaces the earlier handlers instead of adding to them.
  rewardBasedVideo = &Services().ads->RewardedVideo();
  // The slots outlive this scene: they name no component, only the registered ones.
  rewardBasedVideo->OnAdClosed = [] {
    if (Demo* ads = _instance.get()) ads->RewardBasedVideo_OnAdClosed();
  };
  rewardBasedVideo->OnAdRewarded = [](const Reward& reward) {
    if (Demo* ads = _instance.get()) ads->RewardBasedVideo_OnAdRewarded(reward);
  };
  rewardBasedVideo->LoadAd(AndroidRewarded);
}

void Demo::ShowVideo() {
  if (RewardedVideoAd* video = Video(); video && video->IsLoaded()) {
    video->Show();
    return;
  }
  // Only the flag is set here; Update opens the dialog when it next runs.
  CheckInternet = true;
}

void Demo::InternetStatus() {
  if (Services().device->InternetReachability() == NetworkReachability::NotReachable) {
    // Returning here leaves CheckInternet alone, so being offline opens only the no-network dialog
    // and not the no-video one as well.
    SetActiveIfSet(checkNetwork, true);
    return;
  }
  ShowVideo();
}

void Demo::InternetStatusRequestBannerAndBigbanner() {
  if (Services().device->InternetReachability() == NetworkReachability::NotReachable) {
    SetActiveIfSet(checkNetwork, true);
    return;
  }
  requestBanner();
  requestInterestitial();
}

void Demo::DisableNetWorkDialog() {
  SetActiveIfSet(CheckNoloadVideoDialog, false);
  // The flag has to be cleared along with the dialog, or the next Update would open it again.
  CheckInternet = false;
}

void Demo::DisableCheckInternetDialog() {
  SetActiveIfSet(checkNetwork, false);
  // This only loads a video. The player has to ask for it again to see it.
  RequestRewardBasedVideo();
}

void Demo::RewardBasedVideo_OnAdClosed() {
  SetActiveIfSet(CheckNoloadVideoDialog, false);
  RequestRewardBasedVideo();
}

// The reward hangs on this event alone; closing the video requests the next one and starts no
// reward routine.
void Demo::RewardBasedVideo_OnAdRewarded(const Reward&) { StartCoroutine(Shop::Video()); }

void Demo::Reflect(TypeBuilder<Demo>& t) {
  t.Instance(&_instance);
  t.Field("bannerview", &Demo::bannerview);
  t.Field("rewardBasedVideo", &Demo::rewardBasedVideo);
  t.Field("interstitial", &Demo::interstitial);
  t.Field("CheckNoloadVideoDialog", &Demo::CheckNoloadVideoDialog);
  t.Field("checkNetwork", &Demo::checkNetwork);
  t.Field("CheckInternet", &Demo::CheckInternet);
  t.Field("AndroidAPPID", &Demo::AndroidAPPID);
  t.Field("AndroidBanner", &Demo::AndroidBanner);
  t.Field("AndroidInterstitial", &Demo::AndroidInterstitial);
  t.Field("AndroidRewarded", &Demo::AndroidRewarded);
  t.Field("iOSAPPID", &Demo::iOSAPPID);
  t.Field("iOSBanner", &Demo::iOSBanner);
  t.Field("iOSInterstitial", &Demo::iOSInterstitial);
  t.Field("iOSRewarded", &Demo::iOSRewarded);
  t.Method("requestBanner", &Demo::requestBanner);
  t.Method("showBanner", &Demo::showBanner);
  t.Method("hideBanner", &Demo::hideBanner);
  t.Method("requestInterestitial", &Demo::requestInterestitial);
  t.Method("showIntertitial", &Demo::showIntertitial);
  t.Method("ShowVideo", &Demo::ShowVideo);
  t.Method("InternetStatus", &Demo::InternetStatus);
  t.Method("InternetStatusRequestBannerAndBigbanner", &Demo::InternetStatusRequestBannerAndBigbanner);
  t.Method("DisableNetWorkDialog", &Demo::DisableNetWorkDialog);
  t.Method("DisableCheckInternetDialog", &Demo::DisableCheckInternetDialog);
  t.Method("RequestRewardBasedVideo", &Demo::RequestRewardBasedVideo);
  t.Method("HandClosed", &Demo::HandClosed);
  t.Method("Bannerview_AdClosed", &Demo::Bannerview_AdClosed);
  t.Method("RewardBasedVideo_OnAdClosed", &Demo::RewardBasedVideo_OnAdClosed);
  // The name is bound to the wrapper without parameters, which passes on a default Reward.
  t.Method("RewardBasedVideo_OnAdRewarded", &Demo::RewardedByBinding);
}

}  // namespace tp
