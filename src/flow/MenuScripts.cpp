/*
 * Moves the menu scene between its panels and fills the play button's label from the stored
 * progress. The four switch methods share one pattern: the panel to open is activated within the
 * call, the one being left goes to the setActive routine, and SetMenuBool passes the change to the
 * animator. No field records which panel is open, so MenuControls::Update finds out from the
 * panels' own active state.
 */
#include "flow/MenuScripts.h"

#include <string>

#include "characters/CharacterManager.h"
#include "core/ActiveIfSet.h"
#include "core/StoreKeys.h"
#include "platform/SettingsStore.h"
#include "services/Demo.h"

namespace tp {

namespace {

// Shown only when the ad component has one loaded; a scene without it has none.
void ShowInterstitial() {
  if (Demo* ads = Demo::_instance.get()) ads->showIntertitial();
}

}  // namespace

void MenuScripts::Awake() { RegisterInstance(_instance, this); }

void MenuScripts::Start() {
  if (Text* label = levelTextToPlay.get())
    label->text = kPlayLevelPrefix + std::to_string(PlayerPrefs::GetInt(key::kValueMaxLevel));
  // MenuLevel is not touched here, so it starts as the scene has it.
  SetActiveIfSet(OpitionsMenu, false);
  SetActiveIfSet(MenuMain, false);
  if (CharacterManager* roster = CharacterManager::_instance.get()) roster->unlock = true;
}

void MenuScripts::BackToMenu() {
  ShowInterstitial();
  StartCoroutine(setActive(MenuLevel, kHideDelay));
  SetActiveIfSet(MenuMain, true);
  SetActiveIfSet(OpitionsMenu, false);
  SetMenuBool("Back", true);
  SetMenuBool("Level", false);
}

void MenuScripts::NextToOptions() {
  SetActiveIfSet(OpitionsMenu, true);
  StartCoroutine(setActive(MenuMain, kHideDelay));
  SetActiveIfSet(levelPanel, false);
  SetActiveIfSet(MenuLevel, false);
  SetMenuBool("Options", true);
}

void MenuScripts::BackToMenuFromOptionos() {
  SetActiveIfSet(MenuMain, true);
  StartCoroutine(setActive(OpitionsMenu, kHideDelay));
  SetMenuBool("Options", false);
}

void MenuScripts::BackToLevelPanel() {
  ShowInterstitial();
  SetActiveIfSet(MenuLevel, true);
  StartCoroutine(setActive(MenuMain, kHideDelay));
  SetActiveIfSet(OpitionsMenu, false);
  SetMenuBool("Level", true);
}

// gameObj is taken by value because the coroutine frame then keeps its own copy across the wait; a
// reference could outlive the caller's argument.
Routine MenuScripts::setActive(ObjectRef gameObj, float time) {
  co_await WaitSeconds{time};
  SetActiveIfSet(gameObj, false);
}

// Without an animator the panels still switch, since their activation does not depend on these
// bools.
void MenuScripts::SetMenuBool(const char* name, bool value) {
  if (Animator* anim = _animMenu.get()) anim->SetBool(name, value);
}

void MenuScripts::Reflect(TypeBuilder<MenuScripts>& t) {
  t.Instance(&_instance);
  t.Field("_animMenu", &MenuScripts::_animMenu);
  t.Field("levelPanel", &MenuScripts::levelPanel);
  t.Field("OpitionsMenu", &MenuScripts::OpitionsMenu);
  t.Field("MenuLevel", &MenuScripts::MenuLevel);
  t.Field("MenuMain", &MenuScripts::MenuMain);
  t.Field("levelTextToPlay", &MenuScripts::levelTextToPlay);
  t.Method("BackToMenu", &MenuScripts::BackToMenu);
  t.Method("NextToOptions", &MenuScripts::NextToOptions);
  t.Method("BackToMenuFromOptionos", &MenuScripts::BackToMenuFromOptionos);
  t.Method("BackToLevelPanel", &MenuScripts::BackToLevelPanel);
}

}  // namespace tp
