// The menu scene's own buttons and its back key. Play opens the level map
// (the scene "LevelGame", at the end of the frame); Quit saves the store and
// asks the application to end after this frame.
//
// The back key ("Escape") acts on the menu panels of MenuScripts::_instance:
// on the options menu it goes back as the options menu's back button does,
// on the level menu as the level menu's back button does, and on the main
// menu alone it quits. While a switch is under way two panels are active;
// the options menu and then the level menu take precedence, so a press
// during a switch never quits and at worst repeats the switch back.
#pragma once

#include "platform/Component.h"

namespace tp {

class MenuControls : public Component {
 public:
  static constexpr const char* kBackKey = "Escape";
  static constexpr const char* kLevelMapScene = "LevelGame";

  void Update() override;

  void Play();
  void Quit();

  static void Reflect(TypeBuilder<MenuControls>& t);
};

}  // namespace tp
