// The social account: talks to the account service (Services().social) and
// keeps what it learnt of the player: the first name, the picture and the
// link a feed post points to. Created on first use (Instance) on an object of
// its own, "FBManager", which lives as long as the scene that holds it; the
// values are kept until then, log-outs included.
//
// Every answer of the service comes on the main loop, in a later frame than
// the call that asked. Callbacks hold the manager by handle: an answer that
// arrives after the manager is gone is dropped, except the visibility
// callback, which only sets the time scale and so must run whoever asked (a
// game left frozen after a scene change would never move again).
#pragma once

#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Rendering.h"
#include "platform/Social.h"

namespace tp {

// In data and dumps a text that may be absent is the text or null.
template <>
struct FieldCodec<std::optional<std::string>> {
  static constexpr bool kIsReference = false;
  static std::string Kind() { return "string or null"; }
  static std::string Read(const Json& j, std::optional<std::string>& out, BuildContext*) {
    if (j.is_null()) {
      out.reset();
      return "";
    }
    if (!j.is_string()) return "expected a string or null, found " + DescribeJson(j);
    out = j.get<std::string>();
    return "";
  }
  static Json Write(const std::optional<std::string>& v) { return v ? Json(*v) : Json(); }
};

class FacebookManager : public Component {
 public:
  // The registered manager; the newest one created replaces any earlier one.
  static inline Ref<FacebookManager> _instance;

  static constexpr const char* kObjectName = "FBManager";
  static constexpr const char* kProfileQuery = "/me?fields=first_name";
  static constexpr const char* kFirstNameKey = "first_name";
  static constexpr const char* kPictureQuery = "/me/picture?type=square&height=128&width=128";
  static constexpr int kPictureSize = 128;
  static constexpr const char* kLinkName = "Check this out my game";
  static constexpr const char* kLinkCaption = "Tumblepaw";
  static constexpr const char* kLinkDescription = "Check now on Google Play and App Store";
  static constexpr const char* kRequestMessage = "Come and join me, I bet you can't beat my score!";
  static constexpr const char* kRequestFilter = "app_users";

  // Last known login state. Nothing in the game reads it: the screens ask
  // the service.
  bool IsLoggedIn = false;
  // The player's first name; null until the profile query answers.
  std::optional<std::string> ProfileName;
  // The player's picture, 128 x 128; none until the picture query answers.
  SpriteRef ProfilePic;
  // Where a feed post points: the service's app link, else the deployment's
  // default link. Null until the app-link query answers.
  std::optional<std::string> AppLinkUrl;

  // The registered manager; when there is none, first makes one on a new
  // object "FBManager". Needs a current world.
  static FacebookManager& Instance();

  void Awake() override;

  // Initialises the service, or logs in when it is initialised already.
  void InitFb();
  // Asks for the first name, the picture and the app link.
  void GetProfile();
  // Posts the game to the player's feed. Without a link to post (the app
  // link has not answered, and the deployment has no default) it posts
  // nothing and says so in the log once.
  void Share();
  // Invitations are not sent; the control only makes sure the manager exists.
  void Invite() {}
  // Sends an app request to friends who play.
  void ShareWithUser();

  static void Reflect(TypeBuilder<FacebookManager>& t);

 private:
  void SetInit();
  static void OnHideGame(bool isGameShown);
  void DisplayUserName(const GraphResult& result);
  void DisplayProfile(const GraphResult& result);
  void DealWithAppLink(const AppLinkResult& result);
  void ShareCallback(const ShareResult& result);
  void ShareWithUsersCallBack(const ShareResult& result);

  bool saidNoLink_ = false;
};

}  // namespace tp
