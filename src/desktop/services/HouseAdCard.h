// The cards of the house ads: the game's own promotions, drawn by the game
// as UI on a canvas of their own above every canvas of the scenes. A card is
// a top-level object of the scene it was put into and goes with that scene.
//
//   HouseAdBanner        a strip 60 units high across the bottom: a face, a
//                        line of text and a small close control
//   HouseAdInterstitial  full screen; its close button shows after a wait
//   HouseAdVideo         full screen: a running animal bouncing over a moving
//                        track, a bar filling up and a countdown to the
//                        reward; a close button from the start
//
// The full-screen cards take every press on the screen; the banner takes the
// presses on its strip. The provider (HouseAds) builds them and moves their
// parts; the card only names its parts.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/UI.h"

namespace tp {
class World;
}

namespace tp::desktop {

class HouseAdCard : public Component {
 public:
  static constexpr float kRunnerBase = 96;  // video: the runner's feet on the track
  std::string kind;                         // "banner", "interstitial" or "video"
  Ref<Button> close;
  Ref<Text> countdown;                    // interstitial: the wait; video: the time to the reward
  Ref<RectTransform> runner;              // video: bounces
  std::vector<Ref<RectTransform>> track;  // video: tiles sliding by
  Ref<RectTransform> progress;            // video: fills from 0 to the bar's width
  float progressWidth = 0;                // reference units

  static void Reflect(TypeBuilder<HouseAdCard>& t);
};

// Each builds its card, inactive, at the top of `world`'s scene and returns
// its root (the object carrying the canvas and the HouseAdCard).
GameObject& BuildBannerCard(World& world);
GameObject& BuildInterstitialCard(World& world);
GameObject& BuildVideoCard(World& world);

}  // namespace tp::desktop
