/*
 * Asks the social service for the player's data, keeps the answers and sends posts and requests.
 * InitFb either starts the service, with SetInit following once it is ready, or begins a login
 * through the account menu. GetProfile then sends three queries whose callbacks each fill one
 * field. FBScripts polls the name and picture fields, so storing a value there is all it takes to
 * let the menu go on. Share depends on the link from the third query, while ShareWithUser needs
 * none of them.
 */
#include "services/FacebookManager.h"

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "services/FBScripts.h"

namespace tp {

// The handle is looked up on each call, so a manager that went away with its scene is replaced by
// a new one, which starts without name, picture or link.
FacebookManager& FacebookManager::Instance() {
  if (FacebookManager* manager = _instance.get()) return *manager;
  // Awake registers it.
  return CreateGameObject(kObjectName).AddComponent<FacebookManager>();
}

void FacebookManager::Awake() {
  _instance = Ref<FacebookManager>(this);
  IsLoggedIn = true;
}

void FacebookManager::InitFb() {
  SocialService& social = *Services().social;
  if (!social.IsInitialized()) {
    social.Init(
        [self = Ref<FacebookManager>(this)] {
          if (FacebookManager* manager = self.get()) manager->SetInit();
        },
        [](bool isGameShown) { OnHideGame(isGameShown); });
    return;
  }
  // The menu may be absent, in which case no login is started and only the state is read.
  if (FBScripts* screen = FBScripts::Instance.get()) screen->FBlogin();
  // The login answer comes in a later frame, so this is the state before it; the menu's
  // AuthCallBack sets the flag after a successful login.
  IsLoggedIn = social.IsLoggedIn();
}

void FacebookManager::SetInit() {
  SocialService& social = *Services().social;
  // A player who is logged in already once the service is ready gets the profile queries without a
  // new login.
  if (social.IsLoggedIn()) GetProfile();
  IsLoggedIn = social.IsLoggedIn();
}

// Called for both directions, despite its name: true sets the time scale to 1, false to 0, which
// stops scaled time.
void FacebookManager::OnHideGame(bool isGameShown) { Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

// The three queries are independent: their answers may come in any order, and one that fails
// leaves the other fields unaffected.
void FacebookManager::GetProfile() {
  SocialService& social = *Services().social;
  const Ref<FacebookManager> self(this);
  social.Get(kProfileQuery, [self](const GraphResult& result) {
    if (FacebookManager* manager = self.get()) manager->DisplayUserName(result);
  });
  social.Get(kPictureQuery, [self](const GraphResult& result) {
    if (FacebookManager* manager = self.get()) manager->DisplayProfile(result);
  });
  social.GetAppLink([self](const AppLinkResult& result) {
    if (FacebookManager* manager = self.get()) manager->DealWithAppLink(result);
  });
}

void FacebookManager::DisplayUserName(const GraphResult& result) {
  if (result.Error) {
    Log().warn("{}", *result.Error);
    return;
  }
  const Json& answer = result.ResultDictionary;
  // The key has to be checked before the lookup below, because reading a missing key from a
  // constant JSON object is not allowed.
  if (!answer.is_object() || !answer.contains(kFirstNameKey)) {
    Log().warn("the profile answer has no \"{}\"; the name stays unknown", kFirstNameKey);
    return;
  }
  const Json& name = answer[kFirstNameKey];
  // A value that is not a string is kept as its JSON text, so the number 42 becomes "42".
  ProfileName = name.is_string() ? name.get<std::string>() : name.dump();
}

void FacebookManager::DisplayProfile(const GraphResult& result) {
  // An answer without a picture changes nothing: an earlier picture stays, and a menu that waits
  // goes on waiting.
  if (!result.Texture || !result.Texture->sprite) return;
  // The picture is the square at the lower-left of what was sent; one
  // smaller than that square has nothing to cut it from.
  const ProfileTexture& texture = *result.Texture;
  // Both sides must reach 128: 128 x 128 is accepted, 200 x 127 is not.
  if (texture.width < kPictureSize || texture.height < kPictureSize) {
    Log().warn("the profile picture is {} x {}, smaller than {} x {}; it is not used", texture.width, texture.height,
               kPictureSize, kPictureSize);
    return;
  }
  ProfilePic = texture.sprite;
}

void FacebookManager::DealWithAppLink(const AppLinkResult& result) {
  // When the service's link and the default are both empty, the field holds an empty text instead
  // of null, which is why Share tests for both.
  AppLinkUrl = result.Url.empty() ? Services().settings.facebookAppLink : result.Url;
}

void FacebookManager::Share() {
  // A post without a link would point at nothing.
  if (!AppLinkUrl || AppLinkUrl->empty()) {
    if (!saidNoLink_)
      Log().info(
          "a feed post needs the game's link, and none is known (no app link yet, no default facebookAppLink "
          "in the deployment settings); nothing is posted");
    // Never cleared again, so the message appears once for each manager, however often the player
    // presses the control.
    saidNoLink_ = true;
    return;
  }
  FeedShareRequest request;
  request.link = *AppLinkUrl;
  request.linkName = kLinkName;
  request.linkCaption = kLinkCaption;
  request.linkDescription = kLinkDescription;
  request.picture = Services().settings.sharePictureUrl;
  Services().social->FeedShare(request, [self = Ref<FacebookManager>(this)](const ShareResult& result) {
    if (FacebookManager* manager = self.get()) manager->ShareCallback(result);
  });
}

void FacebookManager::ShareWithUser() {
  AppRequestArgs request;
  request.message = kRequestMessage;
  request.filters = {kRequestFilter};
  Services().social->AppRequest(request, [self = Ref<FacebookManager>(this)](const ShareResult& result) {
    if (FacebookManager* manager = self.get()) manager->ShareWithUsersCallBack(result);
  });
}

// The player sees nothing of how a post or a request went; a developer
// following the flow does.
void FacebookManager::ShareCallback(const ShareResult& result) {
  // An absent error is logged as "none".
  Log().debug("feed post: cancelled {}, error {}, {}", result.Cancelled, result.Error.value_or("none"),
              result.RawResult);
}

void FacebookManager::ShareWithUsersCallBack(const ShareResult& result) {
  Log().debug("app request: cancelled {}, error {}, {}", result.Cancelled, result.Error.value_or("none"),
              result.RawResult);
}

void FacebookManager::Reflect(TypeBuilder<FacebookManager>& t) {
  t.Instance(&_instance);
  t.Field("IsLoggedIn", &FacebookManager::IsLoggedIn);
  t.Field("ProfileName", &FacebookManager::ProfileName);
  t.Field("ProfilePic", &FacebookManager::ProfilePic);
  t.Field("AppLinkUrl", &FacebookManager::AppLinkUrl);
  t.Method("InitFb", &FacebookManager::InitFb);
  t.Method("GetProfile", &FacebookManager::GetProfile);
  t.Method("Share", &FacebookManager::Share);
  t.Method("Invite", &FacebookManager::Invite);
  t.Method("ShareWithUser", &FacebookManager::ShareWithUser);
}

}  // namespace tp
