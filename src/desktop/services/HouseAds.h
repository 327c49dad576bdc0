// The ad network of a desktop player: "house ads", the game's own cards
// (HouseAdCard.h) in place of a network's. Nothing is fetched and no host is
// contacted. Loading an ad takes `loadSeconds` of real time and raises
// nothing. Every event, and every change to the cards on the screen, happens
// in Tick, at the start of a frame:
//
//   banner        shown once loaded while not hidden; its close control
//                 raises the banner's closed event.
//   interstitial  the close button shows kInterstitialCloseAfter seconds
//                 after the card appeared; closing raises the closed event.
//   video         a countdown of kVideoSeconds; at its end the rewarded event,
//                 once; closing, early or after, raises the closed event.
//
// While a full-screen card is up it takes the game's tap and keys of each
// frame; Escape closes it once its close button shows. A scene load removes
// the cards with the scene: a banner made in an older scene stays gone, and a
// full-screen card taken away that way counts as closed (without a reward
// unless the countdown had ended).
#pragma once

#include <memory>

#include "platform/Ads.h"

namespace tp::desktop {

constexpr float kInterstitialCloseAfter = 2.0f;  // real seconds
constexpr float kVideoSeconds = 5.0f;            // real seconds

std::unique_ptr<AdService> MakeHouseAds(float loadSeconds);

// The card component, so scene dumps and scripts can name it.
void RegisterHouseAdComponents();

}  // namespace tp::desktop
