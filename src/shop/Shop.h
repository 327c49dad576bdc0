// The snail shop of the game-over panel: the snail counter and its label, the
// two control groups (buttonSnail[0] while the player owns no snail, [1]
// while they own some), the 200-diamond purchase and the rewarded video.
//
// snailValue is the shop's working copy of the stored "Snail"; every change
// the shop makes is written through at once, so the play screen may spend a
// snail from it. A video reward arrives in two steps: the ad starts Video()
// on its own component, which arms IsloadVideo 0.5 s later, and the next
// per-frame step of the shop grants the snails once, however many rewards
// armed it in between.
#pragma once

#include <vector>

#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/UI.h"
#include "player/SoundBase.h"

namespace tp {

class Shop : public SoundBase {
 public:
  static inline Ref<Shop> _instance;

  static constexpr int32_t kSnailPrice = 200;  // diamonds
  static constexpr int32_t kSnailsPerPurchase = 2;
  static constexpr int32_t kSnailsPerVideo = 2;
  static constexpr float kVideoArmDelay = 0.5f;   // reward event -> grant armed, seconds
  static constexpr float kEarnedShownFor = 2.0f;  // snail-earned state on screen, seconds

  int32_t snailValue = 0;
  Ref<Text> snailText;
  std::vector<ObjectRef> buttonSnail;  // 0: no snail owned, 1: snails owned
  bool IsloadVideo = false;            // a video reward waits for the next step

  void Awake() override { RegisterInstance(_instance, this); }
  void Start() override;
  void Update() override;

  // The label and the control groups from the stored "Snail". A negative
  // stored count leaves both groups as they are.
  void UpdateVideoPorn();
  // The buy control: 2 snails for 200 of the stored diamonds, if there are
  // that many; the diamond label is refreshed either way.
  void MinusDiamond();
  // The watch-video control: the ad component decides whether the video can
  // be shown.
  void FreeVideoPorn();
  // The reward of one rewarded video. Runs on whichever component started it
  // (the ad component) and reaches the shop through _instance only.
  static Routine Video();
  // Grants the video's snails and shows the snail-earned state.
  void FreeVideo();
  // Back from the snail-earned state to the game-over panel, 2 s later.
  Routine BackToGameOver();

  static void Reflect(TypeBuilder<Shop>& t);

 private:
  void ShowGroups(bool owned);
  // What the ad does on a reward: Video() started on the ad component (on
  // the shop when there is none).
  void VideoReward();
};

}  // namespace tp
