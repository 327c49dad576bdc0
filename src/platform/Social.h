// The social account service: initialise, log in and out, ask for the
// player's profile, and the two things a player sends from the game (a feed
// post, an app request). Every answer comes through the callback given, on the
// game's main loop, never inside the call that asked (so a caller's state is
// whole when its callback runs).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Rendering.h"

namespace tp {

struct LoginResult {
  std::optional<std::string> Error;  // nullopt when there is none
  bool Cancelled = false;
};

// A picture the service sends: the picture and its size in pixels.
struct ProfileTexture {
  SpriteRef sprite;
  int width = 0;
  int height = 0;
};

struct GraphResult {
  std::optional<std::string> Error;
  nlohmann::json ResultDictionary = nlohmann::json::object();
  std::optional<ProfileTexture> Texture;  // only for a picture query
};

struct AppLinkResult {
  std::string Url;  // may be empty
};

// What a feed post or an app request came to; the game acts on none of it.
struct ShareResult {
  bool Cancelled = false;
  std::optional<std::string> Error;
  std::string RawResult;
};

struct FeedShareRequest {
  std::string toId;  // empty: the player's own feed
  std::string link;
  std::string linkName;
  std::string linkCaption;
  std::string linkDescription;
  std::string picture;
  std::string mediaSource;
};

struct AppRequestArgs {
  std::string message;
  std::vector<std::string> to;
  std::vector<std::string> filters;
  std::vector<std::string> excludeIds;
  std::optional<int> maxRecipients;
  std::string data;
  std::string title;
};

class SocialService {
 public:
  virtual ~SocialService() = default;
  virtual bool IsInitialized() const = 0;
  virtual bool IsLoggedIn() const = 0;
  // onHideGame is told false while the service's own screens cover the game
  // and true when they are gone.
  virtual void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onHideGame) = 0;
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(const LoginResult&)> callback) = 0;
  virtual void LogOut() = 0;
  // A GET query of the profile ("/me?fields=first_name", "/me/picture?...").
  virtual void Get(const std::string& query, std::function<void(const GraphResult&)> callback) = 0;
  virtual void GetAppLink(std::function<void(const AppLinkResult&)> callback) = 0;
  virtual void FeedShare(const FeedShareRequest& request, std::function<void(const ShareResult&)> callback) = 0;
  virtual void AppRequest(const AppRequestArgs& request, std::function<void(const ShareResult&)> callback) = 0;
  // Called once a frame, at its start, with the real time that passed.
  virtual void Tick(float /*unscaledSeconds*/) {}
};

}  // namespace tp
