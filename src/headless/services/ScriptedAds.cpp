/*
 * Plays the ad network for a headless run by keeping small state machines for banners,
 * interstitials and one shared video. The game moves them through LoadAd, Show, Hide and Destroy,
 * while the `ads` scenario command moves them through FinishLoad, FailLoad, Close and Reward. Load
 * results change the state at once, but closed and rewarded events become closures in the shared
 * queue, which Tick empties. An ad must therefore be loaded, then settled, then shown before it
 * can be closed, and a frame must pass before the game hears of it.
 */
#include "headless/services/ScriptedAds.h"

#include <charconv>

#include "headless/ScenarioRunner.h"
#include "platform/Log.h"

namespace tp {

// The events waiting for the next frame, and what every ad counts.
struct ScriptedAds::Shared {
  // Close and Reward append here and Tick takes the whole list, so events are raised in the order
  // the script caused them.
  std::vector<std::function<void()>> pending;
  // Indexed by the numeric value of Kind, so both arrays need one entry for each enumerator:
  // Banner is 0, Interstitial 1, Video 2.
  int requests[3] = {0, 0, 0};
  std::string lastUnit[3];

  void Count(Kind kind, const std::string& unit) {
    ++requests[static_cast<int>(kind)];
    lastUnit[static_cast<int>(kind)] = unit;
  }
};

namespace {

enum class Load { Idle, Loading, Loaded, Failed };

// Raised from Tick: the handler is copied first, since it may drop the ad
// (and with it the handler) while it runs.
template <class... A>
void Raise(const std::function<void(A...)>& handler, A... args) {
  // An empty handler is skipped, since calling an empty std::function throws.
  if (auto copy = handler) copy(args...);
}

}  // namespace

class ScriptedAds::Banner : public BannerAd {
 public:
  Banner(std::shared_ptr<Shared> shared, std::string unit) : shared_(std::move(shared)), unit_(std::move(unit)) {}
  void LoadAd() override {
    // A destroyed banner ignores the request before it is counted, so Requests rises only for
    // loads that really start.
    if (destroyed) return;
    shared_->Count(Kind::Banner, unit_);
    // Asking again on a loaded banner puts it back to loading, so State no longer says "shown"
    // until the script settles the new load.
    load = Load::Loading;
  }
  void Show() override { visible = true; }
  void Hide() override { visible = false; }
  void Destroy() override { destroyed = true; }

  Load load = Load::Idle;
  bool visible = true;  // as the network's banners: on the screen once loaded
  bool destroyed = false;

 private:
  std::shared_ptr<Shared> shared_;
  std::string unit_;
};

class ScriptedAds::Interstitial : public InterstitialAd {
 public:
  Interstitial(std::shared_ptr<Shared> shared, std::string unit) : shared_(std::move(shared)), unit_(std::move(unit)) {}
  void LoadAd() override {
    // A showing uses the interstitial up, so another one has to be created before a further load
    // can count.
    if (destroyed || shown) return;
    shared_->Count(Kind::Interstitial, unit_);
    load = Load::Loading;
  }
  bool IsLoaded() const override { return !destroyed && !shown && load == Load::Loaded; }
  void Show() override {
    // Showing too early does nothing and is not remembered: a load that finishes afterwards leaves
    // the ad "loaded", not "shown".
    if (IsLoaded()) shown = true;
  }
  void Destroy() override { destroyed = true; }

  Load load = Load::Idle;
  bool shown = false;   // on the screen, or closed: a showing uses it up
  bool closed = false;  // its closed event was raised
  bool destroyed = false;

 private:
  std::shared_ptr<Shared> shared_;
  std::string unit_;
};

class ScriptedAds::Video : public RewardedVideoAd {
 public:
  explicit Video(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  void LoadAd(const std::string& adUnitId) override {
    shared_->Count(Kind::Video, adUnitId);
    // Every request is counted, but one made while a load is pending or ready changes nothing
    // else. Three calls in a row give three requests and a single load to finish.
    if (load != Load::Loading && load != Load::Loaded) load = Load::Loading;
  }
  bool IsLoaded() const override { return load == Load::Loaded && !showing; }
  void Show() override {
    if (!IsLoaded()) return;
    showing = true;
    rewarded = false;
    // The ready ad is consumed here, so the game can already load the next video while this one is
    // on the screen.
    load = Load::Idle;
  }

  Load load = Load::Idle;
  bool showing = false;
  bool rewarded = false;  // this showing has been rewarded

 private:
  std::shared_ptr<Shared> shared_;
};

ScriptedAds::ScriptedAds() : shared_(std::make_shared<Shared>()), video_(std::make_unique<Video>(shared_)) {}
ScriptedAds::~ScriptedAds() = default;

void ScriptedAds::Initialize(const std::string& appId) {
  appId_ = appId;
  ++initializeCalls_;
}

std::shared_ptr<BannerAd> ScriptedAds::CreateBanner(const std::string& adUnitId, AdSize, AdPosition) {
  auto banner = std::make_shared<Banner>(shared_, adUnitId);
  // Only a weak reference is kept, so the list never prolongs an ad's life; readers skip entries
  // whose ad is gone.
  banners_.push_back(banner);
  return banner;
}

std::shared_ptr<InterstitialAd> ScriptedAds::CreateInterstitial(const std::string& adUnitId) {
  auto interstitial = std::make_shared<Interstitial>(shared_, adUnitId);
  interstitials_.push_back(interstitial);
  return interstitial;
}

RewardedVideoAd& ScriptedAds::RewardedVideo() { return *video_; }

void ScriptedAds::Tick(float) {
  // Events queued by a handler come a frame later, as from the network.
  std::vector<std::function<void()>> due;
  // Swapping first also leaves the vector being looped over untouched when a handler causes a push
  // to the queue.
  due.swap(shared_->pending);
  for (auto& raise : due) raise();
}

std::shared_ptr<ScriptedAds::Banner> ScriptedAds::NewestBanner() const {
  // Searches from the latest creation backwards past released and destroyed banners: with A, then
  // B made and B destroyed, the answer is A.
  for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
    if (auto b = it->lock(); b && !b->destroyed) return b;
  return nullptr;
}

std::shared_ptr<ScriptedAds::Interstitial> ScriptedAds::NewestInterstitial() const {
  for (auto it = interstitials_.rbegin(); it != interstitials_.rend(); ++it)
    if (auto i = it->lock(); i && !i->destroyed) return i;
  return nullptr;
}

namespace {

const char* KindName(ScriptedAds::Kind kind) {
  switch (kind) {
    case ScriptedAds::Kind::Banner:
      return "banner";
    case ScriptedAds::Kind::Interstitial:
      return "interstitial";
    case ScriptedAds::Kind::Video:
      return "video";
  }
  return "?";
}

const char* LoadName(Load load) {
  switch (load) {
    case Load::Idle:
      return "idle";
    case Load::Loading:
      return "loading";
    case Load::Loaded:
      return "loaded";
    case Load::Failed:
      return "failed";
  }
  return "?";
}

}  // namespace

std::string ScriptedAds::FinishLoad(Kind kind) { return SettleLoad(kind, true); }
std::string ScriptedAds::FailLoad(Kind kind) { return SettleLoad(kind, false); }

// Settles only a load that is pending, so finishing the same video twice gives "no video is
// loading (it is loaded)" the second time.
std::string ScriptedAds::SettleLoad(Kind kind, bool loaded) {
  const Load to = loaded ? Load::Loaded : Load::Failed;
  // Points into the ad after the local shared_ptr has gone. This relies on the ad's other owner,
  // without which lock() would have found nothing.
  Load* load = nullptr;
  switch (kind) {
    case Kind::Banner:
      if (auto b = NewestBanner()) load = &b->load;
      break;
    case Kind::Interstitial:
      if (auto i = NewestInterstitial()) load = &i->load;
      break;
    case Kind::Video:
      load = &video_->load;
      break;
  }
  if (!load || *load != Load::Loading)
    return std::string("no ") + KindName(kind) + " is loading (it is " + State(kind) + ")";
  *load = to;
  return "";
}

std::string ScriptedAds::Close(Kind kind) {
  switch (kind) {
    case Kind::Banner: {
      auto b = NewestBanner();
      if (!b || b->load != Load::Loaded || !b->visible) return "no banner is shown (it is " + State(kind) + ")";
      // The closure holds the banner itself, so it lives until the event is raised even if the
      // game lets go of it first.
      shared_->pending.push_back([b] { Raise(b->OnAdClosed); });
      return "";
    }
    case Kind::Interstitial: {
      auto i = NewestInterstitial();
      if (!i || !i->shown || i->closed) return "no interstitial is shown (it is " + State(kind) + ")";
      // Set when the event is queued, not when it is raised, so a second close in the same frame
      // is refused.
      i->closed = true;
      shared_->pending.push_back([i] { Raise(i->OnAdClosed); });
      return "";
    }
    case Kind::Video: {
      if (!video_->showing) return "no video is shown (it is " + State(kind) + ")";
      // Ends the showing at once, so a script has to reward before it closes; the game then gets
      // the rewarded event first.
      video_->showing = false;
      // A plain pointer is enough because the video belongs to this object, and the queue is run
      // only by its Tick.
      Video* video = video_.get();
      shared_->pending.push_back([video] { Raise(video->OnAdClosed); });
      return "";
    }
  }
  return "";
}

std::string ScriptedAds::Reward() {
  if (!video_->showing) return "no video is shown (it is " + State(Kind::Video) + ")";
  if (video_->rewarded) return "the video shown has been rewarded already";
  video_->rewarded = true;
  Video* video = video_.get();
  // The argument type is spelled out because deduction would find a const reference in the handler
  // and a plain value in the argument. `tp::` is needed because Reward alone names this method
  // here.
  shared_->pending.push_back([video] { Raise<const tp::Reward&>(video->OnAdRewarded, tp::Reward{"snails", 2}); });
  return "";
}

std::string ScriptedAds::State(Kind kind) const {
  switch (kind) {
    case Kind::Banner: {
      auto b = NewestBanner();
      if (!b) return "none";
      if (b->load == Load::Loaded) return b->visible ? "shown" : "hidden";
      return LoadName(b->load);
    }
    case Kind::Interstitial: {
      auto i = NewestInterstitial();
      if (!i) return "none";
      // Tested before `shown`, which stays true after closing.
      if (i->closed) return "closed";
      if (i->shown) return "shown";
      return LoadName(i->load);
    }
    case Kind::Video:
      // Tested before the load state, which may already describe the next video.
      if (video_->showing) return "shown";
      return video_->load == Load::Idle ? "none" : LoadName(video_->load);
  }
  return "none";
}

bool ScriptedAds::InState(Kind kind, const std::string& state) const {
  const std::string now = State(kind);
  // State never says "loaded" for a banner, so the word is translated here: a hidden banner
  // matches both "hidden" and "loaded".
  if (state == "loaded" && kind == Kind::Banner) return now == "shown" || now == "hidden";
  return now == state;
}

int ScriptedAds::Requests(Kind kind) const { return shared_->requests[static_cast<int>(kind)]; }

int ScriptedAds::Live(Kind kind) const {
  int n = 0;
  if (kind == Kind::Banner) {
    for (const auto& w : banners_)
      if (auto b = w.lock(); b && !b->destroyed) ++n;
  } else if (kind == Kind::Interstitial) {
    for (const auto& w : interstitials_)
      if (auto i = w.lock(); i && !i->destroyed) ++n;
  } else {
    n = 1;  // the shared one
  }
  return n;
}

std::string ScriptedAds::LastUnit(Kind kind) const { return shared_->lastUnit[static_cast<int>(kind)]; }

// Leaves `out` unset on failure, so callers may read it only after a true result.
bool ParseAdKind(const std::string& word, ScriptedAds::Kind& out) {
  if (word == "banner")
    out = ScriptedAds::Kind::Banner;
  else if (word == "interstitial")
    out = ScriptedAds::Kind::Interstitial;
  else if (word == "video")
    out = ScriptedAds::Kind::Video;
  else
    return false;
  return true;
}

// ---- scenario commands ------------------------------------------------------------

namespace {

constexpr const char* kUsage =
    "usage: ads load|fail|close banner|interstitial|video, ads reward, "
    "ads expect banner|interstitial|video STATE, ads expect requests banner|interstitial|video N, "
    "ads expect live banner|interstitial N";

// Has to list every word State can return, or an expectation naming the missing one would be
// rejected as unknown.
const char* kStates[] = {"none", "idle", "loading", "loaded", "failed", "shown", "hidden", "closed"};

// The whole word must be a number from 0 up that fits an int: "12x" stops short of the end, "-1"
// fails the sign test, and an empty or too large word sets an error.
bool ParseCount(const std::string& word, int& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 0;
}

std::string Expect(ScriptedAds& ads, const std::vector<std::string>& args) {
  ScriptedAds::Kind kind;
  // args[0] is "expect" itself. The form is chosen by word count and second word, so `ads expect
  // live banner` matches neither form and gets the usage text.
  if (args.size() == 3 && ParseAdKind(args[1], kind)) {
    const std::string& state = args[2];
    bool known = false;
    for (const char* s : kStates) known = known || state == s;
    if (!known)
      return "ads expect: \"" + LogQuote(state) +
             "\" is not a state (none, idle, loading, loaded, failed, shown, hidden, closed)";
    if (!ads.InState(kind, state)) return "expected the " + args[1] + " " + state + ", found it " + ads.State(kind);
    return "";
  }
  if (args.size() == 4 && (args[1] == "requests" || args[1] == "live")) {
    if (!ParseAdKind(args[2], kind))
      return "ads expect: \"" + LogQuote(args[2]) + "\" is not banner, interstitial or video";
    // Live always gives 1 for the video, so an expectation about it would test nothing.
    if (args[1] == "live" && kind == ScriptedAds::Kind::Video)
      return "ads expect live: the video is one shared object; use banner or interstitial";
    int n = 0;
    if (!ParseCount(args[3], n)) return "ads expect: \"" + LogQuote(args[3]) + "\" is not a whole number";
    const int found = args[1] == "requests" ? ads.Requests(kind) : ads.Live(kind);
    if (found != n)
      return "expected " + args[1] + " " + args[2] + " " + std::to_string(n) + ", found " + std::to_string(found);
    return "";
  }
  return kUsage;
}

}  // namespace

void AddScriptedAdCommands(ScenarioRunner& runner, ScriptedAds& ads) {
  // Holds `ads` by reference, so it must outlive the runner's use of this command.
  runner.AddCommand("ads", [&ads](const std::vector<std::string>& args) -> std::string {
    if (args.empty()) return kUsage;
    const std::string& verb = args[0];
    if (verb == "expect") return Expect(ads, args);
    if (verb == "reward") {
      if (args.size() != 1) return kUsage;
      if (std::string why = ads.Reward(); !why.empty()) return "ads reward: " + why;
      return "";
    }
    if (verb != "load" && verb != "fail" && verb != "close") return kUsage;
    ScriptedAds::Kind kind;
    if (args.size() != 2 || !ParseAdKind(args[1], kind)) return kUsage;
    // The verb test above leaves only "close" for the last branch.
    std::string why = verb == "load" ? ads.FinishLoad(kind) : verb == "fail" ? ads.FailLoad(kind) : ads.Close(kind);
    if (!why.empty()) return "ads " + verb + ": " + why;
    return "";
  });
}

}  // namespace tp
