// The account service of a headless run: nothing answers by itself. A test
// or a script completes the initialisation, answers each login (ok, cancel,
// an error), the name and picture queries and the app-link query when it
// likes, and tells the game it is hidden or shown; every answer is raised at
// the start of the next frame, as the service raises it. Feed posts and app
// requests are recorded and answered at the next frame (the game acts on
// none of their results).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Social.h"

namespace tp {

class ScenarioRunner;

class ScriptedSocial : public SocialService {
 public:
  static constexpr int kPictureSize = 128;

  bool IsInitialized() const override { return initialized_; }
  bool IsLoggedIn() const override { return loggedIn_; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideGame) override;
  void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(const LoginResult&)> callback) override;
  void LogOut() override { loggedIn_ = false; }
  void Get(const std::string& query, std::function<void(const GraphResult&)> callback) override;
  void GetAppLink(std::function<void(const AppLinkResult&)> callback) override;
  void FeedShare(const FeedShareRequest& request, std::function<void(const ShareResult&)> callback) override;
  void AppRequest(const AppRequestArgs& request, std::function<void(const ShareResult&)> callback) override;
  void Tick(float unscaledSeconds) override;

  // Driving. Each returns "" when done, else why it cannot be done now.
  // Completes the pending initialisation; `loggedIn`: a login kept from before.
  std::string CompleteInit(bool loggedIn);
  // The oldest pending login: a success (logged in from then on), a cancel,
  // or an error with its text.
  std::string LoginOk();
  std::string LoginCancel();
  std::string LoginError(const std::string& text);
  // Every pending name query: the first name, or an error text.
  std::string AnswerName(const std::string& firstName);
  std::string AnswerNameError(const std::string& text);
  // Every pending picture query: the sprite at `size` x `size`, or (empty
  // sprite) an answer without a picture.
  std::string AnswerPicture(const SpriteRef& sprite, int size = kPictureSize);
  // Every pending app-link query; "" for an answer without a link.
  std::string AnswerAppLink(const std::string& url);
  // The visibility callback, raised next frame.
  std::string SetGameShown(bool shown);

  // Reading.
  int loginRequests() const { return loginRequests_; }
  int pendingLogins() const { return static_cast<int>(logins_.size()); }
  int pendingNames() const { return static_cast<int>(names_.size()); }
  int pendingPictures() const { return static_cast<int>(pictures_.size()); }
  int pendingAppLinks() const { return static_cast<int>(appLinks_.size()); }
  const std::vector<std::string>& permissionsAsked() const { return permissions_; }
  const std::vector<FeedShareRequest>& posts() const { return posts_; }
  const std::vector<AppRequestArgs>& requests() const { return requests_; }

 private:
  std::string AnswerLogin(LoginResult result, bool logsIn);

  bool initialized_ = false;
  bool loggedIn_ = false;
  std::vector<std::function<void()>> inits_;
  std::function<void(bool)> onHideGame_;
  std::vector<std::function<void(const LoginResult&)>> logins_;
  std::vector<std::function<void(const GraphResult&)>> names_;
  std::vector<std::function<void(const GraphResult&)>> pictures_;
  std::vector<std::function<void(const AppLinkResult&)>> appLinks_;
  std::vector<std::function<void()>> due_;  // raised at the next Tick
  std::vector<std::string> permissions_;    // of the last login asked for
  std::vector<FeedShareRequest> posts_;
  std::vector<AppRequestArgs> requests_;
  int loginRequests_ = 0;
};

// `account init [loggedin]`, `account login ok [NAME FACE] | cancel | error
// "TEXT"`, `account name [NAME] | error "TEXT"`, `account picture [FACE |
// none]`, `account applink URL | none`, `account hide | show`, and
// `account expect loggedin true|false | post LINK|none | requests N |
// logins N` (see the README).
void AddScriptedSocialCommands(ScenarioRunner& runner, ScriptedSocial& social);

}  // namespace tp
