// Switches between the three menu panels: the main menu, the options menu and
// the level menu. A switch shows the panel being opened at once, tells the
// menu's animator which panel is coming (bools "Back", "Level", "Options"),
// and hides the panel being left kHideDelay seconds of game time later, so
// that its leaving animation can play. Those hides are never cancelled: a
// quick switch back and forth hides a panel the second switch showed again.
// Going back to the main menu or on to the level menu asks for an
// interstitial. On start the play button's label shows the highest level
// reached.
//
// Every field may be left unset; what it would act on is then skipped. A
// scene that only sets levelTextToPlay (the level map's play button) gets the
// label and nothing else.
#pragma once

#include "core/Singleton.h"
#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/UI.h"

namespace tp {

class MenuScripts : public Component {
 public:
  static inline Ref<MenuScripts> _instance;

  static constexpr const char* kPlayLevelPrefix = "Play level: ";
  // Seconds of game time between a switch and the hide of the panel it left.
  static constexpr float kHideDelay = 0.5f;

  Ref<Animator> _animMenu;
  ObjectRef levelPanel;  // inside the level menu
  ObjectRef OpitionsMenu;
  ObjectRef MenuLevel;
  ObjectRef MenuMain;
  Ref<Text> levelTextToPlay;

  void Awake() override;
  // Fills the label from the stored "ValueMaxLevel", hides the options and
  // main menus (the scene decides what shows first) and lets the character
  // roster run its lock pass.
  void Start() override;

  void BackToMenu();              // level menu -> main menu
  void NextToOptions();           // main menu -> options menu
  void BackToMenuFromOptionos();  // options menu -> main menu
  void BackToLevelPanel();        // main menu -> level menu

  static void Reflect(TypeBuilder<MenuScripts>& t);

 private:
  // Hides `gameObj` `time` seconds of game time later.
  Routine setActive(ObjectRef gameObj, float time);
  void SetMenuBool(const char* name, bool value);
};

}  // namespace tp
