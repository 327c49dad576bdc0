// The values that belong to a deployment rather than to the game: the ad
// network's identifiers, the social app, push services and store pages. They
// come from one settings file (see the README); the code holds none of them.
// An empty value turns its feature off.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tp {

struct DeploymentSettings {
  // Ad network: the application id ("ca-app-pub-<account>~<ten digits>") and
  // the ad-unit ids ("ca-app-pub-<account>/<ten digits>").
  std::string AndroidAPPID, AndroidBanner, AndroidInterstitial, AndroidRewarded;
  // The same for iOS; empty, and nothing reads them.
  std::string iOSAPPID, iOSBanner, iOSInterstitial, iOSRewarded;
  // Social account: the app id, its default app link, the picture of feed posts.
  std::string facebookAppId, facebookAppLink, sharePictureUrl;
  // Push: the notification service's app id (a UUID) and the messaging
  // kit's project configuration.
  std::string oneSignalAppId;
  std::string firebaseProjectId, firebaseSenderId, firebaseAppId, firebaseApiKey;
  // Store pages: the game's Android page and the maker's iOS developer page.
  std::string androidStorePage, iosDeveloperPage;
};

// Reads the file. On success returns "" and fills `out`; otherwise returns
// one line saying what is wrong and where, and leaves `out` empty (every
// feature off). A value in the wrong format is cleared, its feature off, and
// named in `warnings` (one line each).
std::string ReadDeploymentSettings(const std::filesystem::path& file, DeploymentSettings& out,
                                   std::vector<std::string>& warnings);

}  // namespace tp
