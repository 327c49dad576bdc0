/*
 * Drives the account menu from the login state of the social service and from what FacebookManager
 * has learnt. Awake starts the initialisation and sets the first look; a login answer goes through
 * AuthCallBack, which asks for the profile and then calls DealWithFacebookMenu. That method is the
 * one place that switches the looks: when the picture is not there yet it starts a waiting
 * routine, which calls it again later.
 */
#include "services/FBScripts.h"

#include "characters/CharacterManager.h"
#include "core/ActiveIfSet.h"
#include "core/StoreKeys.h"
#include "flow/LevelManager.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "services/AvataFacebook.h"
#include "services/FacebookManager.h"

namespace tp {

namespace {

// Gives null for an unset object as well as for one without an Image; ShowIfSet accepts that null.
Image* ImageOf(const ObjectRef& object) {
  GameObject* o = object.get();
  return o ? o->GetComponent<Image>() : nullptr;
}

void ShowIfSet(Image* image, const SpriteRef& sprite) {
  if (image) image->sprite = sprite;
}

}  // namespace

void FBScripts::Awake() {
  // Registration must come first: with the service already initialised, InitFb reaches this menu
  // through Instance to start a login.
  RegisterInstance(Instance, this);
  FacebookManager::Instance().InitFb();
  DealWithFacebookMenu(Services().social->IsLoggedIn());
}

void FBScripts::FBlogin() {
  Services().social->LogInWithReadPermissions({kReadPermission}, [self = Ref<FBScripts>(this)](const LoginResult& r) {
    if (FBScripts* screen = self.get()) screen->AuthCallBack(r);
  });
  Log().info("Login");
}

void FBScripts::AuthCallBack(const LoginResult& result) {
  if (result.Error) {
    Log().warn("{}", *result.Error);
    // A failed login leaves the menu in the look it had.
    return;
  }
  SocialService& social = *Services().social;
  if (social.IsLoggedIn()) {
    FacebookManager& manager = FacebookManager::Instance();
    manager.IsLoggedIn = true;
    // The answers come in later frames, so on a first login the menu update below finds no picture
    // and starts waiting for it.
    manager.GetProfile();
    Log().info("FB is logged in");
  } else {
    Log().info("FB is not logged in");
  }
  // The service is asked again instead of assuming success: an answer without an error may still
  // leave the player logged out.
  DealWithFacebookMenu(social.IsLoggedIn());
}

void FBScripts::LogOutFB() {
  Services().social->LogOut();
  DealWithFacebookMenu(false);
  if (Image* avatar = MapAvatar(); avatar && MaskFbAvatar) avatar->sprite = MaskFbAvatar->sprite;
}

void FBScripts::Share() { FacebookManager::Instance().Share(); }

void FBScripts::Invite() { (void)FacebookManager::Instance(); }

void FBScripts::SharewithUser() { FacebookManager::Instance().ShareWithUser(); }

void FBScripts::DealWithFacebookMenu(bool isLoggedIn) {
  Image* profile = ImageOf(DialogProfile);
  Image* profile2 = ImageOf(DiaglogPrifle2);
  if (!isLoggedIn) {
    // Without a placeholder Image the sprite is empty, and both menu pictures are set to that.
    const SpriteRef mask = MaskFbAvatar ? MaskFbAvatar->sprite : SpriteRef{};
    ShowIfSet(profile, mask);
    ShowIfSet(profile2, mask);
    for (const ObjectRef* shown : {&DialogLoggegIn, &DialogLoggedOut, &RateBt, &FacebookOn})
      SetActiveIfSet(*shown, true);
    for (const ObjectRef* hidden : {&Slider, &Slider2, &inviteBT, &FacebookOff}) SetActiveIfSet(*hidden, false);
    return;
  }
  // The stored key limits this step to the first confirmed login; later ones find it and skip the
  // block.
  if (!PlayerPrefs::HasKey(key::kFBCharacter)) {
    PlayerPrefs::SetInt(key::kFBCharacter, 1);
    if (CharacterManager* roster = CharacterManager::_instance.get()) {
      roster->LockCharacter();
      roster->CheckSound();
    }
  }
  FacebookManager& manager = FacebookManager::Instance();
  // A missing name does not hold up the new look; only the picture does.
  if (!manager.ProfileName) StartCoroutine(WaitForProfileName());
  if (!manager.ProfilePic) {
    StartCoroutine(WaitForProfilePic());
    return;
  }
  ShowIfSet(profile, manager.ProfilePic);
  ShowIfSet(profile2, manager.ProfilePic);
  for (const ObjectRef* hidden : {&DialogLoggegIn, &DialogLoggedOut, &RateBt, &FacebookOn})
    SetActiveIfSet(*hidden, false);
  for (const ObjectRef* shown : {&Slider, &Slider2, &inviteBT, &FacebookOff}) SetActiveIfSet(*shown, true);
  ShowIfSet(MapAvatar(), manager.ProfilePic);
  if (AvataFacebook* avatar = AvataFacebook::_instance.get()) avatar->checkAvataFacebookl = true;
}

Routine FBScripts::WaitForProfileName() {
  while (!FacebookManager::Instance().ProfileName) co_await NextFrame{};
  // The login is read afresh, since the player may have logged out while the routine was waiting.
  DealWithFacebookMenu(Services().social->IsLoggedIn());
}

Routine FBScripts::WaitForProfilePic() {
  while (!FacebookManager::Instance().ProfilePic) co_await NextFrame{};
  DealWithFacebookMenu(Services().social->IsLoggedIn());
}

Image* FBScripts::MapAvatar() {
  LevelManager* map = LevelManager::_instance.get();
  if (!map) return nullptr;
  // A stored level outside the map (hand-edited, another build) has no button.
  const int highest = PlayerPrefs::GetInt(key::kValueMaxLevel);
  // Levels count from 1 and the list from 0: with 50 buttons, level 50 uses index 49, while 0 and
  // 51 give no image.
  if (highest < 1 || highest > static_cast<int>(map->Level.size())) return nullptr;
  GameObject* button = map->Level[highest - 1].get();
  Transform* avatar = button ? button->transform().Find(kMapAvatar) : nullptr;
  return avatar ? avatar->gameObject().GetComponent<Image>() : nullptr;
}

void FBScripts::Reflect(TypeBuilder<FBScripts>& t) {
  t.Instance(&Instance);
  t.Field("MaskFbAvatar", &FBScripts::MaskFbAvatar);
  t.Field("DialogLoggegIn", &FBScripts::DialogLoggegIn);
  t.Field("DialogLoggedOut", &FBScripts::DialogLoggedOut);
  t.Field("DialogProfile", &FBScripts::DialogProfile);
  t.Field("DiaglogPrifle2", &FBScripts::DiaglogPrifle2);
  t.Field("FacebookOn", &FBScripts::FacebookOn);
  t.Field("FacebookOff", &FBScripts::FacebookOff);
  t.Field("Slider", &FBScripts::Slider);
  t.Field("Slider2", &FBScripts::Slider2);
  t.Field("inviteBT", &FBScripts::inviteBT);
  t.Field("RateBt", &FBScripts::RateBt);
  t.Method("FBlogin", &FBScripts::FBlogin);
  t.Method("LogOutFB", &FBScripts::LogOutFB);
  t.Method("Share", &FBScripts::Share);
  t.Method("Invite", &FBScripts::Invite);
  t.Method("SharewithUser", &FBScripts::SharewithUser);
}

}  // namespace tp
