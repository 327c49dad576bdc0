// The desktop's account: a local profile with no network. The player logs
// in once on a panel over the game (a display name and one of the faces as
// the picture); the account is remembered in the data folder, and later
// logins succeed at once without the panel, as a remembered login does on a
// phone. Feed posts and app requests are never sent: they open the game's
// page (the deployment's app link) in the browser instead.
//
// Every answer comes from Tick, a frame after the call that asked. While the
// panel is up the game is told it is hidden (and frozen by the game), and the
// panel takes the frame's taps and keys: Escape is Cancel, the rest never
// reaches the game under it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/services/LocalAccountFile.h"
#include "desktop/services/LoginPanel.h"
#include "platform/Social.h"

namespace tp::desktop {

class LocalAccount : public SocialService {
 public:
  static constexpr const char* kPanelTemplate = "Prefabs/Services/LoginPanel";
  static constexpr int kPictureSize = 128;

  explicit LocalAccount(std::filesystem::path dataDir);

  bool IsInitialized() const override { return initialized_; }
  bool IsLoggedIn() const override { return account_.has_value(); }
  void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideGame) override;
  void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(const LoginResult&)> callback) override;
  void LogOut() override;
  void Get(const std::string& query, std::function<void(const GraphResult&)> callback) override;
  void GetAppLink(std::function<void(const AppLinkResult&)> callback) override;
  void FeedShare(const FeedShareRequest& request, std::function<void(const ShareResult&)> callback) override;
  void AppRequest(const AppRequestArgs& request, std::function<void(const ShareResult&)> callback) override;
  void Tick(float unscaledSeconds) override;

  const std::filesystem::path& accountFile() const { return file_; }
  bool panelOpen() const { return panelOpen_; }

 private:
  std::optional<LocalAccountData> Remembered();
  void TakeInput(LoginPanel& panel);
  void OpenPanel();
  void ClosePanel(const LoginResult& result);
  void AnswerLogins(const LoginResult& result);
  void TellGameShown(bool shown);
  ShareResult OpenGamePage(const char* what);

  std::filesystem::path file_;
  bool initialized_ = false;
  std::optional<LocalAccountData> account_;  // set while logged in
  std::function<void(bool)> onHideGame_;
  std::vector<std::function<void(const LoginResult&)>> logins_;  // waiting for the panel
  std::vector<std::function<void()>> due_;                       // run at the next Tick
  bool wantPanel_ = false;
  bool panelOpen_ = false;
  Ref<LoginPanel> panel_;
  bool saidBadFile_ = false;
};

// The desktop account, remembering its player in dataDir.
std::unique_ptr<SocialService> MakeLocalAccount(const std::filesystem::path& dataDir);

// The login panel's component kind, so its template can name it.
void RegisterLocalAccountComponents();

}  // namespace tp::desktop
