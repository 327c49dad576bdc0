/*
 * Hands the game's component types to RegisterComponent one by one as template arguments, so the
 * type alone tells what to register. The engine's kinds come from the engine's own registration
 * function, and a third function runs both halves. Nothing here keeps state or returns a value, so
 * a caller learns nothing from these functions about how a registration went.
 */
#include "app/Registration.h"

#include "camera/ChangeColorCamera.h"
#include "camera/FollowCamera.h"
#include "camera/FullScreen.h"
#include "camera/RotationCamera.h"
#include "characters/CharacterManager.h"
#include "engine/EngineRegistration.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/MenuControls.h"
#include "flow/MenuScripts.h"
#include "flow/UIManager.h"
#include "level/LevelInfo.h"
#include "level/LevelLoader.h"
#include "player/Character.h"
#include "player/CharacterSnail.h"
#include "player/DestroyFlag.h"
#include "player/LevelString.h"
#include "player/PlayerController.h"
#include "player/ScoreManager.h"
#include "player/SoundDialogBox.h"
#include "player/SoundManager.h"
#include "services/AccountPopup.h"
#include "services/AvataFacebook.h"
#include "services/Demo.h"
#include "services/ErrorNetwork.h"
#include "services/FBScripts.h"
#include "services/FacebookManager.h"
#include "services/Fierbasee.h"
#include "services/OneSignalManeger.h"
#include "services/ShareAndRate.h"
#include "services/ShareScreenShoot.h"
#include "services/shareController.h"
#include "shop/ScrollSnapRect.h"
#include "shop/Shop.h"

namespace tp {

// Forwards to the engine's own list, so that callers of this header need not include the engine's
// registration header.
void RegisterEngineComponents() { RegisterEngineComponentKinds(); }

// A type needs both its header above and a line here: including the header alone adds nothing to
// this list.
void RegisterGameComponents() {
  // Level catalogue and loading.
  RegisterComponent<LevelInfo>();
  RegisterComponent<LevelLoader>();
  // Game flow and screens.
  RegisterComponent<GameManager>();
  RegisterComponent<UIManager>();
  RegisterComponent<LevelManager>();
  RegisterComponent<MenuScripts>();
  RegisterComponent<MenuControls>();
  // The running character, its track, score and sound.
  RegisterComponent<PlayerController>();
  RegisterComponent<SoundManager>();
  RegisterComponent<SoundDialogBox>();
  RegisterComponent<ScoreManager>();
  RegisterComponent<LevelString>();
  RegisterComponent<DestroyFlag>();
  // Cameras.
  RegisterComponent<FollowCamera>();
  RegisterComponent<RotationCamera>();
  RegisterComponent<ChangeColorCamera>();
  RegisterComponent<FullScreen>();
  // Characters.
  RegisterComponent<CharacterManager>();
  RegisterComponent<Character>();
  RegisterComponent<CharacterSnail>();
  // Shop and menu widgets.
  RegisterComponent<ScrollSnapRect>();
  RegisterComponent<Shop>();
  // Online services.
  RegisterComponent<Demo>();
  RegisterComponent<ErrorNetwork>();
  RegisterComponent<FacebookManager>();
  RegisterComponent<FBScripts>();
  RegisterComponent<AvataFacebook>();
  RegisterComponent<AccountPopup>();
  RegisterComponent<OneSignalManeger>();
  RegisterComponent<Fierbasee>();
  RegisterComponent<ShareScreenShoot>();
  // The lower-case first letter belongs to the class's declared name; C++ identifiers are
  // case-sensitive, so ShareController would not name this type.
  RegisterComponent<shareController>();
  RegisterComponent<ShareAndRate>();
}

// Engine kinds go in first, then the game's; either half can also be called alone, as the header
// declares both.
void RegisterAllComponents() {
  RegisterEngineComponents();
  RegisterGameComponents();
}

}  // namespace tp
