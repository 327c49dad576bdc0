/*
 * Keeps the snail count, its label and the two control groups in step with the stored settings.
 * Purchases and video rewards both add to snailValue and overwrite the stored count with the sum,
 * so Start has to load that count first. A reward passes from VideoReward through the delayed
 * Video to the flag that Update consumes; FreeVideo then grants it and starts BackToGameOver to
 * restore the panel.
 */
#include "shop/Shop.h"

#include <string>

#include "core/ActiveIfSet.h"
#include "core/SaturatingInt.h"
#include "core/StoreKeys.h"
#include "flow/UIManager.h"
#include "platform/Animation.h"
#include "platform/SettingsStore.h"
#include "player/ScoreManager.h"
#include "services/Demo.h"

namespace tp {

namespace {

void SetLabel(const Ref<Text>& label, int32_t value) {
  if (Text* t = label.get()) t->text = std::to_string(value);
}

// An index past the end of the list is skipped, so a scene with fewer state objects still works.
void SetStateActive(UIManager& ui, size_t index, bool active) {
  if (index < ui.stateGameOVer.size()) SetActiveIfSet(ui.stateGameOVer[index], active);
}

void SetPanelBool(UIManager& ui, const char* name, bool value) {
  if (Animator* panel = ui._animGameOver.get()) panel->SetBool(name, value);
}

}  // namespace

void Shop::Start() {
  snailValue = PlayerPrefs::GetInt(key::kSnail);
  UpdateVideoPorn();
}

void Shop::Update() {
  // However many rewards armed the flag since the last step, it grants once.
  if (IsloadVideo) {
    FreeVideo();
    IsloadVideo = false;
  }
}

void Shop::UpdateVideoPorn() {
  if (PlayerPrefs::GetInt(key::kSnail) > 0) {
    SetLabel(snailText, PlayerPrefs::GetInt(key::kSnail));
    ShowGroups(true);
  }
  // At 0 the label keeps its last text: the no-snail group does not show it.
  if (PlayerPrefs::GetInt(key::kSnail) == 0) ShowGroups(false);
  if (snailValue <= 0) snailValue = 0;
}

void Shop::MinusDiamond() {
  // The price is checked against the stored total, never a cached one.
  if (PlayerPrefs::GetInt(key::kDiamondTotal) >= kSnailPrice) {
    // With 450 diamonds stored, 250 remain; exactly 200 also passes the check and leaves 0.
    PlayerPrefs::SetInt(key::kDiamondTotal, PlayerPrefs::GetInt(key::kDiamondTotal) - kSnailPrice);
    // Runs before the add, so a negative snailValue is first raised to 0: -1 ends as 2, not 1. It
    // still reads the old stored count, which is why the label and the groups are set again below.
    UpdateVideoPorn();
    snailValue = SaturatingAdd(snailValue, kSnailsPerPurchase);
    PlayerPrefs::SetInt(key::kSnail, snailValue);
    SetLabel(snailText, PlayerPrefs::GetInt(key::kSnail));
  }
  if (snailValue > 0) ShowGroups(true);
  if (ScoreManager* score = ScoreManager::_instance.get()) score->GetTextDiamond();
}

void Shop::FreeVideoPorn() {
  if (Demo* ads = Demo::_instance.get()) ads->InternetStatus();
}

Routine Shop::Video() {
  co_await WaitSeconds{kVideoArmDelay};
  // Looked up after the wait, since the shop may be gone by then; in that case nothing is armed.
  if (Shop* shop = _instance.get()) shop->IsloadVideo = true;
}

void Shop::FreeVideo() {
  snailValue = SaturatingAdd(snailValue, kSnailsPerVideo);
  // Stored before UpdateVideoPorn, which reads the store: starting from 0 snails, it must find 2
  // there to show the owned group.
  PlayerPrefs::SetInt(key::kSnail, snailValue);
  UpdateVideoPorn();
  if (UIManager* ui = UIManager::_instance.get()) {
    SetPanelBool(*ui, "SnailEarned", true);
    SetStateActive(*ui, 0, false);
    SetStateActive(*ui, 2, true);
    SetStateActive(*ui, 1, false);
  }
  StartCoroutine(BackToGameOver());
  if (snailValue > 0) ShowGroups(true);
}

Routine Shop::BackToGameOver() {
  co_await WaitSeconds{kEarnedShownFor};
  // Fetched after the wait for the same reason as in Video; without a UI manager nothing is
  // restored.
  UIManager* ui = UIManager::_instance.get();
  if (!ui) co_return;
  SetPanelBool(*ui, "SetSnail", true);
  SetStateActive(*ui, 2, false);
  for (const ObjectRef& button : ui->buttonArray) SetActiveIfSet(button, true);
  SetActiveIfSet(ui->zoomMap, true);
  SetPanelBool(*ui, "SnailEarned", false);
  if (Text* caption = ui->GameOverText.get()) caption->SetEnabled(true);
  SetStateActive(*ui, 1, false);
  SetStateActive(*ui, 2, false);
  SetPanelBool(*ui, "Snail", false);
}

// The two groups are opposites, and each index is checked, so a shorter list changes only the
// entries it has.
void Shop::ShowGroups(bool owned) {
  if (buttonSnail.size() > 1) SetActiveIfSet(buttonSnail[1], owned);
  if (!buttonSnail.empty()) SetActiveIfSet(buttonSnail[0], !owned);
}

void Shop::VideoReward() {
  Component* runner = Demo::_instance.get();
  if (!runner) runner = this;
  runner->StartCoroutine(Video());
}

void Shop::Reflect(TypeBuilder<Shop>& t) {
  t.Instance(&_instance);
  ReflectSoundBase(t);
  t.Field("snailValue", &Shop::snailValue);
  t.Field("snailText", &Shop::snailText);
  t.Field("buttonSnail", &Shop::buttonSnail);
  t.Field("IsloadVideo", &Shop::IsloadVideo);
  t.Method("UpdateVideoPorn", &Shop::UpdateVideoPorn);
  t.Method("MinusDiamond", &Shop::MinusDiamond);
  t.Method("FreeVideoPorn", &Shop::FreeVideoPorn);
  // The name is bound to VideoReward, not to the coroutine, so a call by name also picks the
  // component that runs it.
  t.Method("Video", &Shop::VideoReward);
  t.Method("FreeVideo", &Shop::FreeVideo);
}

}  // namespace tp
