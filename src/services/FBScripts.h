// The account menu: log in and out, the two looks of the menu (logged out:
// the invitation to log in and the rate control; logged in: the picture, the
// post and invite controls and log-out), the first login's character, and
// the avatar on the level map.
//
// The service is the truth about the login. The menu takes the logged-in
// look only once a login is confirmed and the picture has arrived; until then
// it keeps the look it had, and a routine polls each frame for the name and
// the picture (they may come many frames after the login).
#pragma once

#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Social.h"
#include "platform/UI.h"

namespace tp {

class FBScripts : public Component {
 public:
  static inline Ref<FBScripts> Instance;

  static constexpr const char* kReadPermission = "public_profile";
  static constexpr const char* kMapAvatar = "Avata";

  // Holds the placeholder picture shown while logged out.
  Ref<Image> MaskFbAvatar;
  // Both shown while logged out, hidden while logged in.
  ObjectRef DialogLoggegIn;
  ObjectRef DialogLoggedOut;
  // The two pictures of the menu (objects with an Image).
  ObjectRef DialogProfile;
  ObjectRef DiaglogPrifle2;
  ObjectRef FacebookOn;   // log in; shown while logged out
  ObjectRef FacebookOff;  // log out; shown while logged in
  ObjectRef Slider;       // shown while logged in
  ObjectRef Slider2;      // shown while logged in
  ObjectRef inviteBT;     // shown while logged in
  ObjectRef RateBt;       // shown while logged out

  void Awake() override;

  void FBlogin();
  void LogOutFB();
  void Share();
  void Invite();
  void SharewithUser();

  static void Reflect(TypeBuilder<FBScripts>& t);

 private:
  void AuthCallBack(const LoginResult& result);
  void DealWithFacebookMenu(bool isLoggedIn);
  Routine WaitForProfileName();
  Routine WaitForProfilePic();
  // The image of the "Avata" child of the highest level's map button.
  static Image* MapAvatar();
};

}  // namespace tp
