/*
 * Imitates an ad network with cards drawn by the game itself, driven by polling. Calls on an ad
 * object change its flags and timers and nothing else; Tick turns them into events and cards. The
 * game owns banners and interstitials through shared pointers while the service keeps weak ones,
 * each paired with a slot for its card; the single video lives inside the service. Tick takes
 * input, advances timers and queues events, raises them, drops slots whose ad is gone, then builds
 * or updates cards. A press on a close button travels back through the slot's flag and is read at
 * the next Tick.
 */
#include "desktop/services/HouseAds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "desktop/services/HouseAdCard.h"
#include "engine/World.h"
#include "platform/Log.h"

namespace tp::desktop {

namespace {

// A card as the provider keeps it: built on the screen or not yet, and
// whether its close control was pressed since the last frame.
struct CardSlot {
  ObjectRef root;
  bool built = false;
  bool closePressed = false;

  // Built, and taken away by something else (a scene load).
  bool Vanished() const { return built && !root; }
  HouseAdCard* card() const {
    GameObject* o = root.get();
    return o ? o->GetComponent<HouseAdCard>() : nullptr;
  }
  // Clearing built is what lets a later showing build a new card, and it keeps Vanished() from
  // reporting a removal made here as a scene load.
  void Remove() {
    if (GameObject* o = root.get()) {
      o->SetActive(false);  // gone from this frame's picture and presses already
      o->world().Destroy(*o);
    }
    root.reset();
    built = false;
    closePressed = false;
  }
};

// Real time left on a load; it raises nothing, it only makes the ad ready.
struct Loading {
  bool pending = false;
  bool done = false;
  float left = 0;

  // A second call during a load does not restart the clock, and a finished load stays finished
  // until a showing clears done.
  void Begin(float seconds) {
    if (pending || done) return;
    pending = true;
    left = seconds;
  }
  // Even a load of 0 seconds needs one Tick to finish, so an ad is not ready in the same call that
  // asked for it.
  void Tick(float dt) {
    if (!pending) return;
    left -= dt;
    if (left <= 0) {
      pending = false;
      done = true;
    }
  }
};

class HouseBanner : public BannerAd {
 public:
  explicit HouseBanner(float loadSeconds) : loadSeconds_(loadSeconds) {}
  void LoadAd() override {
    if (!destroyed) load.Begin(loadSeconds_);
  }
  void Show() override { visible = true; }
  void Hide() override { visible = false; }
  // The flag is enough: DropGone removes the card and the slot at the next Tick.
  void Destroy() override { destroyed = true; }

  Loading load;
  bool visible = true;
  bool destroyed = false;
  // Nothing resets it, so ShowBanners skips this banner from then on instead of rebuilding it in
  // the new scene.
  bool dead = false;  // its card went with the scene it was made in
  // What the last ShowBanners left on the screen; a close press counts only if this is set.
  bool onScreen = false;

 private:
  float loadSeconds_;
};

class HouseInterstitial : public InterstitialAd {
 public:
  explicit HouseInterstitial(float loadSeconds) : loadSeconds_(loadSeconds) {}
  void LoadAd() override {
    if (!destroyed && !showing) load.Begin(loadSeconds_);
  }
  bool IsLoaded() const override { return !destroyed && !showing && load.done; }
  void Show() override {
    if (!IsLoaded()) return;
    load.done = false;  // a showing uses it up
    showing = true;
    shownFor = 0;
  }
  void Destroy() override { destroyed = true; }

  Loading load;
  bool showing = false;
  float shownFor = 0;
  bool destroyed = false;

 private:
  float loadSeconds_;
};

class HouseVideo : public RewardedVideoAd {
 public:
  explicit HouseVideo(float loadSeconds) : loadSeconds_(loadSeconds) {}
  // A new load may run while the video is showing; IsLoaded holds it back until that showing ends.
  void LoadAd(const std::string&) override { load.Begin(loadSeconds_); }
  bool IsLoaded() const override { return load.done && !showing; }
  void Show() override {
    if (!IsLoaded()) return;
    load.done = false;
    showing = true;
    watched = 0;
    rewarded = false;
  }

  Loading load;
  bool showing = false;
  float watched = 0;
  bool rewarded = false;

 private:
  float loadSeconds_;
};

// Rounds up, so 1.2 seconds left reads "2" and "0" appears only when no time is left; negative
// values count as 0.
std::string Seconds(float left) { return std::to_string(static_cast<int>(std::ceil(std::max(left, 0.0f)))); }

// An ad the game holds and the card the provider keeps for it: the card
// must go when the ad does, and the ad may be gone before the provider sees.
template <class Ad>
struct Held {
  std::weak_ptr<Ad> ad;
  // Shared because the close button's listener keeps a weak pointer to the slot.
  std::shared_ptr<CardSlot> slot = std::make_shared<CardSlot>();
};

class HouseAds : public AdService {
 public:
  explicit HouseAds(float loadSeconds) : loadSeconds_(loadSeconds), video_(loadSeconds) {}

  void Initialize(const std::string&) override {
    if (!initialized_) Log().debug("house ads: the game's own cards stand in for the ad network; nothing is fetched");
    initialized_ = true;
  }
  std::shared_ptr<BannerAd> CreateBanner(const std::string&, AdSize, AdPosition) override {
    auto banner = std::make_shared<HouseBanner>(loadSeconds_);
    // The list stores a weak pointer, so the caller must keep the returned one: once it is let go,
    // the next Tick drops the banner and its card.
    banners_.push_back({banner});
    return banner;
  }
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string&) override {
    auto interstitial = std::make_shared<HouseInterstitial>(loadSeconds_);
    interstitials_.push_back({interstitial});
    return interstitial;
  }
  RewardedVideoAd& RewardedVideo() override { return video_; }

  void Tick(float dt) override {
    World* world = World::Current();
    // Events are collected first because a handler may create an ad, and growing a list while an
    // Advance loop walks it would invalidate the loop.
    std::vector<std::function<void()>> events;
    const bool escape = TakeInputUnderCard(world);
    AdvanceBanners(dt, events);
    AdvanceInterstitials(dt, escape, events);
    AdvanceVideo(dt, escape, events);
    // Handlers may destroy the ad that raised the event and make new ones;
    // the cards below follow what they left.
    for (auto& raise : events) raise();
    DropGone(banners_);
    DropGone(interstitials_);
    if (world) {
      ShowBanners(*world);
      ShowInterstitials(*world);
      ShowVideo(*world);
    }
  }

 private:
  // Asks for a card that is really there, not for the showing flag: between Show() and the Tick
  // that builds the card, input still belongs to the game.
  bool FullScreenUp() const {
    for (const auto& held : interstitials_)
      if (held.slot->built && held.slot->root) return true;
    return videoSlot_->built && static_cast<bool>(videoSlot_->root);
  }

  // A card over the game takes the frame's tap and keys, as the network's own
  // screen would; returns whether Escape was among them.
  bool TakeInputUnderCard(World* world) {
    if (!world || !FullScreenUp()) return false;
    const std::vector<std::string> keys = world->TakeGameInput();
    return std::find(keys.begin(), keys.end(), "Escape") != keys.end();
  }

  void AdvanceBanners(float dt, std::vector<std::function<void()>>& events) {
    for (const auto& held : banners_) {
      auto banner = held.ad.lock();
      if (!banner || banner->destroyed) continue;
      banner->load.Tick(dt);
      if (held.slot->Vanished()) banner->dead = true;
      // The exchange comes first so that a press is used up even when the banner is hidden, and
      // cannot fire later. The lambda's shared pointer keeps the banner alive through its handler.
      if (std::exchange(held.slot->closePressed, false) && banner->onScreen)
        events.push_back([banner] {
          // Calls a copy, so the handler may replace OnAdClosed while it runs.
          if (auto handler = banner->OnAdClosed) handler();
        });
    }
  }

  void AdvanceInterstitials(float dt, bool escape, std::vector<std::function<void()>>& events) {
    for (const auto& held : interstitials_) {
      auto ad = held.ad.lock();
      if (!ad || ad->destroyed) continue;
      ad->load.Tick(dt);
      if (!ad->showing) continue;
      // Tested before dt is added, to match what the last frame showed. At 1.99 s with a dt of
      // 0.02 a press is dropped; the button appears in this Tick at 2.01 s and works from the next
      // one.
      const bool closable = ad->shownFor >= kInterstitialCloseAfter;
      const bool pressed = std::exchange(held.slot->closePressed, false) || escape;
      ad->shownFor += dt;
      if (held.slot->Vanished() || (pressed && closable)) {
        ad->showing = false;
        events.push_back([ad] {
          if (auto handler = ad->OnAdClosed) handler();
        });
      }
    }
  }

  void AdvanceVideo(float dt, bool escape, std::vector<std::function<void()>>& events) {
    HouseVideo& video = video_;
    video.load.Tick(dt);
    if (!video.showing) return;
    const bool pressed = std::exchange(videoSlot_->closePressed, false) || escape;
    const bool vanished = videoSlot_->Vanished();
    // The reward check comes before the close check, so at 4.99 s with a dt of 0.02 a press still
    // yields the rewarded event and then the closed one. A vanished card adds no time: it stays at
    // 4.99 s and earns nothing.
    if (!vanished) video.watched += dt;
    if (!video.rewarded && video.watched >= kVideoSeconds) {
      video.rewarded = true;
      // Capturing a reference is enough, as the video is a member and the events run within the
      // same Tick.
      events.push_back([&video] {
        if (auto handler = video.OnAdRewarded) handler(Reward{"video", 1});
      });
    }
    if (vanished || pressed) {
      video.showing = false;
      events.push_back([&video] {
        if (auto handler = video.OnAdClosed) handler();
      });
    }
  }

  // An ad destroyed or let go of takes its card with it.
  template <class Ad>
  static void DropGone(std::vector<Held<Ad>>& list) {
    std::erase_if(list, [](Held<Ad>& held) {
      auto ad = held.ad.lock();
      if (ad && !ad->destroyed) return false;
      held.slot->Remove();
      return true;
    });
  }

  // Cards are built in the scene that is current when they are first needed.
  static void Build(const std::shared_ptr<CardSlot>& slot, GameObject& (*build)(World&), World& world) {
    GameObject& root = build(world);
    slot->root = ObjectRef(&root);
    slot->built = true;
    if (HouseAdCard* card = slot->card())
      if (Button* close = card->close.get())
        close->onClick.AddListener([weak = std::weak_ptr<CardSlot>(slot)] {
          if (auto s = weak.lock()) s->closePressed = true;
        });
  }

  void ShowBanners(World& world) {
    for (const auto& held : banners_) {
      // Not checked for null: DropGone must have run just before, so that each remaining entry
      // still has its ad.
      auto banner = held.ad.lock();
      if (banner->dead) continue;
      // Built hidden before the load is done, so a banner belongs to the scene of its first Tick
      // with a world, and a scene change during its load already makes it dead.
      if (!held.slot->built) Build(held.slot, BuildBannerCard, world);
      const bool show = banner->load.done && banner->visible;
      if (GameObject* root = held.slot->root.get()) {
        if (show && !banner->onScreen) Log().debug("house ads: banner card shown");
        root->SetActive(show);
      }
      banner->onScreen = show;
    }
  }

  void ShowInterstitials(World& world) {
    for (const auto& held : interstitials_) {
      auto ad = held.ad.lock();
      const std::shared_ptr<CardSlot>& slot = held.slot;
      if (!ad->showing) {
        // Also runs after a scene load took the card: built is still true then, and must be
        // cleared before the next showing can build.
        if (slot->built) slot->Remove();
        continue;
      }
      if (!slot->built) {
        Build(slot, BuildInterstitialCard, world);
        Log().debug("house ads: interstitial card shown");
      }
      HouseAdCard* card = slot->card();
      if (!card) continue;
      slot->root->SetActive(true);
      const bool closable = ad->shownFor >= kInterstitialCloseAfter;
      if (Button* close = card->close.get()) close->gameObject().SetActive(closable);
      if (Text* wait = card->countdown.get())
        wait->text = closable ? "" : "Close in " + Seconds(kInterstitialCloseAfter - ad->shownFor);
    }
  }

  void ShowVideo(World& world) {
    HouseVideo& video = video_;
    if (!video.showing) {
      if (videoSlot_->built) videoSlot_->Remove();
      return;
    }
    if (!videoSlot_->built) {
      Build(videoSlot_, BuildVideoCard, world);
      Log().debug("house ads: rewarded video card shown ({} s)", kVideoSeconds);
    }
    HouseAdCard* card = videoSlot_->card();
    if (!card) return;
    videoSlot_->root->SetActive(true);
    const float t = video.watched;
    // The height follows |sin|, so the runner hops between its base and 100 units above it, one
    // hop lasting pi / 3.2, about 0.98 s.
    if (RectTransform* runner = card->runner.get())
      runner->anchoredPosition.y = HouseAdCard::kRunnerBase + std::abs(std::sin(t * 3.2f)) * 100;
    // The row slides left by less than one tile and then jumps back, which looks endless if the
    // tiles are equally wide. With width 100 at t = 1 the shift is 240 mod 100 = 40, placing tiles
    // at -40, 60, 160. The width must not be zero.
    for (size_t i = 0; i < card->track.size(); ++i)
      if (RectTransform* tile = card->track[i].get()) {
        const float width = tile->sizeDelta.x;
        tile->anchoredPosition.x = width * static_cast<float>(i) - std::fmod(t * 240, width);
      }
    // Capped at 1 because the card stays up after the countdown until it is closed; at t = 2 the
    // bar is 0.4 of its full width.
    if (RectTransform* bar = card->progress.get())
      bar->sizeDelta.x = card->progressWidth * std::min(t / kVideoSeconds, 1.0f);
    if (Text* label = card->countdown.get())
      label->text = video.rewarded ? "Reward earned!" : "Reward in " + Seconds(kVideoSeconds - t) + " s";
  }

  float loadSeconds_;
  bool initialized_ = false;
  std::vector<Held<HouseBanner>> banners_;
  std::vector<Held<HouseInterstitial>> interstitials_;
  HouseVideo video_;
  std::shared_ptr<CardSlot> videoSlot_ = std::make_shared<CardSlot>();
};

}  // namespace

std::unique_ptr<AdService> MakeHouseAds(float loadSeconds) {
  // A negative or not-a-number time would never finish a load.
  if (!(loadSeconds >= 0)) loadSeconds = 0;
  return std::make_unique<HouseAds>(loadSeconds);
}

void RegisterHouseAdComponents() { RegisterComponent<HouseAdCard>(); }

}  // namespace tp::desktop
