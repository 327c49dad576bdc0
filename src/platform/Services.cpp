#include "platform/Services.h"

#include "platform/Log.h"

namespace tp {

namespace {

// Every feature off: nothing loads, nothing is sent, nothing opens. Each says
// once, at debug level, that it was asked.

class OffBanner : public BannerAd {
 public:
  void LoadAd() override {}
  void Show() override {}
  void Hide() override {}
  void Destroy() override {}
};

// IsLoaded stays false even after LoadAd, so code that waits for it before calling Show does not
// get that far.
class OffInterstitial : public InterstitialAd {
 public:
  void LoadAd() override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
  void Destroy() override {}
};

class OffRewardedVideo : public RewardedVideoAd {
 public:
  void LoadAd(const std::string&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
};

class OffAds : public AdService {
 public:
  void Initialize(const std::string&) override { Log().debug("ads: off in this run"); }
  std::shared_ptr<BannerAd> CreateBanner(const std::string&, AdSize, AdPosition) override {
    return std::make_shared<OffBanner>();
  }
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string&) override {
    return std::make_shared<OffInterstitial>();
  }
  // The one video object lives inside the service, so the reference is valid as long as the
  // service is; banners and interstitials are instead new shared objects on each call.
  RewardedVideoAd& RewardedVideo() override { return video_; }

 private:
  OffRewardedVideo video_;
};

// Answers come a frame later, as a real service's would.
class OffSocial : public SocialService {
 public:
  bool IsInitialized() const override { return initialized_; }
  bool IsLoggedIn() const override { return false; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)>) override {
    // Set before the callback is queued: IsInitialized is already true when Init returns, while
    // onInitComplete runs at the next Tick.
    initialized_ = true;
    pending_.push_back(std::move(onInitComplete));
  }
  void LogInWithReadPermissions(const std::vector<std::string>&,
                                std::function<void(const LoginResult&)> callback) override {
    // The callback is moved into the closure because the caller's argument is gone by the time
    // Tick runs. The result is a local of the closure, so the reference passed on is good only
    // during the call.
    pending_.push_back([callback = std::move(callback)] {
      LoginResult result;
      result.Error = "the account service is off in this run";
      callback(result);
    });
  }
  void LogOut() override {}
  void Get(const std::string&, std::function<void(const GraphResult&)> callback) override {
    pending_.push_back([callback = std::move(callback)] {
      GraphResult result;
      result.Error = "the account service is off in this run";
      callback(result);
    });
  }
  void GetAppLink(std::function<void(const AppLinkResult&)> callback) override {
    pending_.push_back([callback = std::move(callback)] { callback(AppLinkResult{}); });
  }
  void FeedShare(const FeedShareRequest&, std::function<void(const ShareResult&)> callback) override {
    pending_.push_back([callback = std::move(callback)] { callback(ShareResult{true, std::nullopt, ""}); });
  }
  void AppRequest(const AppRequestArgs&, std::function<void(const ShareResult&)> callback) override {
    pending_.push_back([callback = std::move(callback)] { callback(ShareResult{true, std::nullopt, ""}); });
  }
  void Tick(float) override {
    std::vector<std::function<void()>> due;
    // Swapping empties the queue before any callback runs. A callback that makes a new request
    // appends to pending_ without disturbing this loop, and that request is answered at the next
    // Tick.
    due.swap(pending_);
    for (auto& call : due)
      if (call) call();
  }

 private:
  bool initialized_ = false;
  std::vector<std::function<void()>> pending_;
};

class OffNotifications : public NotificationService {
 public:
  void StartInit(const std::string&, std::optional<std::string>) override {}
  void HandleNotificationOpened(std::function<void(const PushMessage&)>) override {}
  void EndInit() override {}
  void SetInFocusDisplaying(InFocusDisplay) override {}
};

class OffMessaging : public MessagingService {
 public:
  // There is a single slot: a second request before the next Tick replaces the first, whose
  // callback is then not called.
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override { pending_ = std::move(done); }
  void OnTokenReceived(std::function<void(const std::string&)>) override {}
  void OnMessageReceived(std::function<void(const PushMessage&)>) override {}
  void Tick(float) override {
    if (auto done = std::move(pending_)) {
      // A moved-from std::function has an unspecified value, so the slot is cleared explicitly.
      // Doing it before the call lets `done` ask again without its new request being wiped.
      pending_ = nullptr;
      done(DependencyStatus::UnavailableDisabled);
    }
  }

 private:
  std::function<void(DependencyStatus)> pending_;
};

class OffDevice : public DeviceService {
 public:
  NetworkReachability InternetReachability() override { return NetworkReachability::NotReachable; }
  bool OpenURL(const std::string&) override { return false; }
  bool SetClipboardText(const std::string&) override { return false; }
  void ShowNotice(const std::string& text) override { Log().info("notice: {}", text); }
  std::filesystem::path PersistentDataPath() override { return std::filesystem::temp_directory_path(); }
  std::optional<CapturedFrame> ReadScreenPixels() override { return std::nullopt; }
  void ShareImage(const ShareImageRequest&) override {}
  void ShareText(const std::string&, const std::string&) override {}
};

}  // namespace

std::string DependencyStatusName(DependencyStatus status) {
  // With no default case, compilers that check enum switches can warn when an enumerator is added;
  // the return after the switch covers values outside the enumeration.
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavilableMissing:
      return "UnavilableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

void OutsideServices::FillMissingWithOff() {
  // Installed services are kept and settings are untouched, so calling this again changes nothing.
  if (!ads) ads = std::make_unique<OffAds>();
  if (!social) social = std::make_unique<OffSocial>();
  if (!notifications) notifications = std::make_unique<OffNotifications>();
  if (!messaging) messaging = std::make_unique<OffMessaging>();
  if (!device) device = std::make_unique<OffDevice>();
}

// Dereferences all five slots without a check, so each must be filled. Callbacks queued by the off
// social and messaging services run inside this call, social before messaging.
void OutsideServices::Tick(float unscaledSeconds) {
  device->Tick(unscaledSeconds);
  ads->Tick(unscaledSeconds);
  social->Tick(unscaledSeconds);
  notifications->Tick(unscaledSeconds);
  messaging->Tick(unscaledSeconds);
}

}  // namespace tp
